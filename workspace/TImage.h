// A picture control: shows its own bitmap, one picture pixel to one screen pixel unless zoomed,
// and reports the pointer in picture coordinates.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "bitmap.h"

class TSampleLabel;

class TImage : public QWidget {
  Q_OBJECT
public:
  explicit TImage(QWidget* Parent = nullptr);

  // The displayed picture. Call Changed() after drawing on it.
  platform::TBitmap Picture;
  void Changed();

  // The size the picture has (the designed 105 x 105 until one is loaded); the control itself
  // is that size times the zoom, in screen pixels.
  void SetPictureSize(int Width, int Height);
  int PictureWidth() const { return FPictureWidth; }
  int PictureHeight() const { return FPictureHeight; }

  // Whole-number zoom, 1 to 16. Pointer positions stay picture coordinates at every zoom.
  static constexpr int MinZoom = 1;
  static constexpr int MaxZoom = 16;
  void SetZoom(int Zoom);
  int Zoom() const { return FZoom; }
  // A position in this control (logical units) as a picture pixel.
  QPoint ToPicture(QPointF Position) const;
  // A picture pixel's top-left corner in this control.
  QPointF FromPicture(QPoint Pixel) const;

  // The sample label lying over the picture. While the view is zoomed, or the difference view
  // is on, the picture draws the label itself, scaled with it.
  void SetSample(TSampleLabel* Sample);
  // The unmarked screenshot the difference view compares the sample with (the displayed
  // picture carries marks).
  void SetReference(const platform::TBitmap* Screenshot) { FReference = Screenshot; }
  void SetDifference(bool On);
  bool Difference() const { return FDifference; }
  bool DrawsSample() const;
  // The picture as shown, at picture scale: the sample drawn over it when the picture draws it,
  // the pixels where the sample's ink and the screenshot differ marked when the difference view
  // is on.
  QImage ShownPicture() const;
  // The colour that marks a differing pixel.
  static constexpr QRgb DifferenceColor = 0xFFFF00FF;

  // Pointer events in picture coordinates. Moves keep arriving while a button is held, also
  // outside the control.
  std::function<void(Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y)> OnMouseDown;
  std::function<void(Qt::MouseButtons Held, int X, int Y)> OnMouseMove;
  std::function<void(Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y)> OnMouseUp;
  // Ctrl+wheel: one step in or out.
  std::function<void(int Steps)> OnZoomWheel;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;

private:
  // Screen pixels per picture pixel, in this control's logical units.
  double Scale() const;
  void FitSize();
  void UpdateSampleMode();

  int FPictureWidth = 105;
  int FPictureHeight = 105;
  int FZoom = 1;
  bool FDifference = false;
  QPointer<TSampleLabel> FSample;
  const platform::TBitmap* FReference = nullptr;
};

// The sample's rendering (ink where alpha is not 0) laid over the screenshot at At: where the
// ink's colour and the screenshot's pixel differ the result shows Mark, elsewhere Shown (the
// displayed picture, the screenshot when none is given). The ink is what an exact search
// compares; pixels without ink take no part.
QImage MarkSampleDifference(const QImage& Screenshot, const QImage& Ink, QPoint At, QRgb Mark,
                            const QImage& Shown = {});
