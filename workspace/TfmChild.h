// A screenshot window: the content widget of one MDI child of the main window. It announces
// what happens to it by signals; the tool windows listen and call its public operations.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "bitmap.h"
#include "types.h"

class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;
class TImage;
class TSampleLabel;

class TfmChild : public QWidget {
  Q_OBJECT
public:
  explicit TfmChild(QWidget* Parent = nullptr);
  ~TfmChild() override;

  // Loads; failures as described with each (file: throws; clipboard: own message).
  void LoadFromFile(const QString& Path);
  void LoadFromClipboard(int Number);

  void FormCreate();
  void FormResize();
  void FormClose();
  void FormActivate();
  void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);

  // Search rectangle rulers.
  void ResetSearchRect();
  void SpeedButton1Click();
  void XSlider1MouseMove(Qt::MouseButtons Held, int X, int Y);
  void XSlider2MouseMove(Qt::MouseButtons Held, int X, int Y);
  void YSlider1MouseMove(Qt::MouseButtons Held, int X, int Y);
  void YSlider2MouseMove(Qt::MouseButtons Held, int X, int Y);

  // Pointer and keyboard on the image and the sample label.
  void ImageMouseDown(Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y);
  void ImageMouseMove(Qt::MouseButtons Held, int X, int Y);
  void ImageMouseUp(Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y);
  void lbSampleMouseMove(Qt::MouseButtons Held, int X, int Y);

  // Controls, named as the window's design names them.
  QToolButton* SpeedButton1 = nullptr;
  QFrame* XPanel = nullptr;
  QLabel* XSlider1 = nullptr;
  QLabel* XSlider2 = nullptr;
  QFrame* YPanel = nullptr;
  QLabel* YSlider1 = nullptr;
  QLabel* YSlider2 = nullptr;
  QScrollArea* sbBox = nullptr;
  TImage* Image = nullptr;
  TSampleLabel* lbSample = nullptr;

  // Zoom of the view, 1 to 16; pointer actions stay in picture coordinates.
  void SetZoom(int Zoom);
  int Zoom() const;
  void ZoomIn();
  void ZoomOut();
  // The difference view: while the sample is shown, the pixels where its ink and the screenshot
  // differ are marked.
  void SetDifference(bool On);

  // Read-only views for tests and the tools.
  const platform::TBitmap& Screenshot() const { return bmScreenshot; }
  const platform::TBitmap& Pattern() const { return bmPattern; }
  platform::TBitmap& PatternBitmap() { return bmPattern; }
  const platform::TBitmap& Work() const { return bmWork; }
  funcs::TRect SearchRectField() const { return rcSearch; }
  QPoint DragStart() const { return ptDragStart; }

signals:
  // Connected directly: a listener runs inside the handler that emits, and the listeners of one
  // signal run in the order they were connected, which is the order the tools must hear it in.

  // The window became the active screenshot window (also once on creation, before any load).
  void Activated();
  // A load succeeded: the search rectangle is the whole new image. The tool that shows it
  // writes it back, and so draws it.
  void ScreenshotLoaded();
  // The rulers moved or were reset: the rectangle is to be shown, not written back.
  void SearchRectChanged();
  // The sample label was moved by the pointer; its position is to be shown.
  void SampleMoved();
  // An arrow key while the sample is shown: move it by DX, DY pixels.
  void SampleStepRequested(int DX, int DY);
  // A button went down on the image at X, Y (before the drag start is taken).
  void ImagePressed(int X, int Y);
  // The pointer moved over the image to X, Y (after the drag rectangle is drawn).
  void ImagePointerMoved(int X, int Y);
  // The left button came up over the image at X, Y. A listener that takes the release for
  // itself sets Taken, and no pattern is cut.
  void ImageReleased(int X, int Y, bool& Taken);
  // A drag has ended: the pattern is about to become Width x Height, then it has changed.
  void PatternResizing(int Width, int Height);
  void PatternChanged();
  // The search rectangle was set or drawn (by the rulers or the rectangle tool).
  void SearchRectSet();
  void ZoomChanged(int Zoom);

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override; // key preview

private:
  void LoadScreenshot(const platform::TBitmap& Picture); // steps shared by both loads
  void FitContent();
  void MoveXMarker(QLabel* Marker, Qt::MouseButtons Held, int X);
  void MoveYMarker(QLabel* Marker, Qt::MouseButtons Held, int Y);
  QWidget* OuterWindow(); // the MDI sub window around this content

  const QEvent* FPreviewedKey = nullptr;
  QPointer<QWidget> FPreviewedAt;

  platform::TBitmap bmScreenshot;
  platform::TBitmap bmWork;
  platform::TBitmap bmPattern;
  funcs::TRect rcSearch{0, 0, 0, 0};
  QPoint ptDragStart{0, 0};

  friend void DrawBitmapOnImage(TfmChild* Window, const platform::TBitmap& Bitmap);
  friend void CopyScreenshot(TfmChild* Window, platform::TBitmap& Bitmap);
  friend void SetSearchRect(TfmChild* Window, funcs::TRect R);
  friend funcs::TRect GetSearchRect(TfmChild* Window);
  friend void DrawSearchRect(TfmChild* Window);
  friend void HideMarks(TfmChild* Window);
};

// Operations the tools call on a screenshot window (always an existing one).
void DrawBitmapOnImage(TfmChild* Window, const platform::TBitmap& Bitmap);
void CopyScreenshot(TfmChild* Window, platform::TBitmap& Bitmap);
void SetSearchRect(TfmChild* Window, funcs::TRect R);
funcs::TRect GetSearchRect(TfmChild* Window);
void DrawSearchRect(TfmChild* Window);
// The unmarked screenshot drawn over the displayed image (the search rectangle tool's Hide).
void HideMarks(TfmChild* Window);
