// A picture control: shows its own bitmap at full size and reports the pointer.
#pragma once

#include <QWidget>
#include <functional>

#include "bitmap.h"

class TImage : public QWidget {
  Q_OBJECT
public:
  explicit TImage(QWidget* Parent = nullptr);

  // The displayed picture. Call Changed() after drawing on it.
  platform::TBitmap Picture;
  void Changed() { update(); }

  // Pointer events in this control's coordinates. Moves keep arriving while a button is held,
  // also outside the control.
  std::function<void(Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y)> OnMouseDown;
  std::function<void(Qt::MouseButtons Held, int X, int Y)> OnMouseMove;
  std::function<void(Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y)> OnMouseUp;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
};
