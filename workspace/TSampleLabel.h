// The sample text label over a screenshot: drawn in exactly the font the text search uses.
#pragma once

#include <QLabel>
#include <functional>

#include "textfont.h"
#include "types.h"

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

protected:
  void mouseMoveEvent(QMouseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

private:
  void FitToText();

  platform::TTextLook FLook;
};
