// Pointer and keyboard on a screenshot window, and what it announces on activation.
#include <algorithm>
#include <cstdlib>

#include "TImage.h"
#include "TSampleLabel.h"
#include "TfmChild.h"

void TfmChild::ImageMouseDown(Qt::MouseButton Button, Qt::MouseButtons, int X, int Y) {
  emit ImagePressed(X, Y);
  if (Button == Qt::LeftButton) ptDragStart = QPoint(X, Y);
}

// The two buttons are tested separately, so with both held one move shifts the sample and redraws
// the drag rectangle.
void TfmChild::ImageMouseMove(Qt::MouseButtons Held, int X, int Y) {
  if ((Held & Qt::RightButton) && !lbSample->isHidden()) {
    lbSample->move(X - lbSample->width() / 2, Y - lbSample->height() / 2);
    emit SampleMoved();
  }
  if (Held & Qt::LeftButton) {
    // Starting again from the screenshot wipes the rectangle of the previous move; drawing in
    // bmWork keeps bmScreenshot unmarked for the cut on release.
    bmWork.Canvas().Draw(0, 0, bmScreenshot);
    bmWork.Canvas().Rectangle(ptDragStart.x(), ptDragStart.y(), X, Y);
    Image->Picture.Canvas().Draw(0, 0, bmWork);
    Image->Changed();
  }
  emit ImagePointerMoved(X, Y);
}

void TfmChild::ImageMouseUp(Qt::MouseButton Button, Qt::MouseButtons, int X, int Y) {
  if (Button != Qt::LeftButton) return;
  // Stays false when no listener claims the release, so the pattern is then cut.
  bool Taken = false;
  emit ImageReleased(X, Y, Taken);
  if (Taken) return;
  Image->Picture.Canvas().Draw(0, 0, bmScreenshot);
  Image->Changed();
  const int W = std::abs(X - ptDragStart.x());
  const int H = std::abs(Y - ptDragStart.y());
  emit PatternResizing(W, H);
  bmPattern.SetSize(W, H);
  // The drag may run in any direction, so the corners are sorted: from (10, 20) to (4, 50), W is
  // 6, H is 30 and Source is {4, 20, 10, 50}.
  const funcs::TRect Source{std::min(ptDragStart.x(), X), std::min(ptDragStart.y(), Y),
                            std::max(ptDragStart.x(), X), std::max(ptDragStart.y(), Y)};
  bmPattern.Canvas().CopyRect(funcs::TRect{0, 0, W, H}, bmScreenshot, Source);
  emit PatternChanged();
}

void TfmChild::lbSampleMouseMove(Qt::MouseButtons Held, int X, int Y) {
  if (!(Held & Qt::RightButton) || lbSample->isHidden()) return;
  // X and Y count from the label's own corner, so its position is added: at x 100 and width 20, X
  // = 15 moves it to 105, centred on the pointer at 115.
  lbSample->move(lbSample->x() + X - lbSample->width() / 2,
                 lbSample->y() + Y - lbSample->height() / 2);
  emit SampleMoved();
}

// Only asks for the step; the label is not moved here.
void TfmChild::FormKeyDown(int Key, Qt::KeyboardModifiers) {
  if (lbSample->isHidden()) return;
  switch (Key) {
  case Qt::Key_Up:
    emit SampleStepRequested(0, -1);
    break;
  case Qt::Key_Down:
    emit SampleStepRequested(0, 1);
    break;
  case Qt::Key_Left:
    emit SampleStepRequested(-1, 0);
    break;
  case Qt::Key_Right:
    emit SampleStepRequested(1, 0);
    break;
  default:
    break;
  }
}

void TfmChild::FormActivate() {
  emit Activated();
}
