// The sample text label over a screenshot: drawn in exactly the font the text search uses.
#pragma once

#include <QImage>
#include <QLabel>
#include <functional>

#include "textfont.h"
#include "types.h"

class QPainter;

class TSampleLabel : public QLabel {
  Q_OBJECT
public:
  explicit TSampleLabel(QWidget* Parent = nullptr);

  // Font name, size (points), colour and style; the label resizes to its text.
  void SetSampleFont(const funcs::TSFont& Font);
  const funcs::TSFont& SampleFont() const { return FLook.Font; }
  // The font with its rendering (and DPI): the label draws as the search draws that look.
  void SetSampleLook(const platform::TTextLook& Look);
  const platform::TTextLook& SampleLook() const { return FLook; }
  void SetCaption(const QString& Caption); // resizes to the text

  std::function<void(Qt::MouseButtons Held, int X, int Y)> OnMouseMove;

  // The text as drawn, on a transparent image of the label's size.
  QImage Rendering() const;
  // While the picture below draws the label (zoomed, or the difference view), the label itself
  // draws nothing and lets the pointer through to the picture.
  void SetDrawnByImage(bool On);
  bool DrawnByImage() const { return FDrawnByImage; }

signals:
  // Position, size, text, font or visibility changed.
  void Changed();

protected:
  void mouseMoveEvent(QMouseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

private:
  void FitToText();
  void DrawText(QPainter& Painter) const;

  platform::TTextLook FLook;
  bool FDrawnByImage = false;
};
