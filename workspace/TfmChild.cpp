/*
 * Runs a screenshot window: a zoomable picture in a scroll box, two rulers whose markers bound the
 * search rectangle, and a sample label over the picture. Loading fills bmScreenshot and copies it
 * to bmWork and Image->Picture; DrawSearchRect marks the last of these, so drawing bmScreenshot
 * over it removes the marks. The rectangle is held both in rcSearch and in the marker positions: a
 * drag moves a marker and DrawSearchRect derives rcSearch from it, while SetSearchRect goes from
 * numbers to markers. A load must set the picture size before ResetSearchRect, which reads it.
 */
#include "TfmChild.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "TApplication.h"
#include "TImage.h"
#include "TSampleLabel.h"
#include "clipboard.h"
#include "dialogs.h"

namespace {

// The designed client area: rulers 16 pixels wide, the scroll box 157 x 143.
constexpr int RulerWidth = 16;
// Ruler plus scroll box: 16 + 157 = 173 across and 16 + 143 = 159 down.
constexpr int DesignClientWidth = 173;
constexpr int DesignClientHeight = 159;
// Window frame around a loaded picture: picture + 12 by picture + 33.
constexpr int FrameExtraWidth = 12;
constexpr int FrameExtraHeight = 33;

// A ruler marker: a picture control that reports pointer moves.
class TMarker : public QLabel {
public:
  using QLabel::QLabel;
  std::function<void(Qt::MouseButtons Held, int X, int Y)> OnMouseMove;

protected:
  void mouseMoveEvent(QMouseEvent* Event) override {
    // Counted from the marker's own corner; MoveXMarker and MoveYMarker add the marker's position
    // to get ruler coordinates.
    const QPoint P = Event->position().toPoint();
    if (OnMouseMove) RunGuarded([&] { OnMouseMove(Event->buttons(), P.x(), P.y()); });
  }
};

// Pictures with a transparent background; Black(x, y) says which pixels are black.
QPixmap MakePicture(int Width, int Height, const std::function<bool(int, int)>& Black) {
  QImage Picture(Width, Height, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the fill must come before single pixels are set.
  Picture.fill(Qt::transparent);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      if (Black(X, Y)) Picture.setPixel(X, Y, qRgb(0, 0, 0));
  return QPixmap::fromImage(Picture);
}

// 6 x 13, pointing down: a block narrowing to a two-pixel tip over the marked column.
QPixmap XMarkerPicture() {
  return MakePicture(6, 13, [](int X, int Y) {
    if (Y < 8) return true;
    if (Y < 10) return X >= 1 && X <= 4;
    // Columns 2 and 3 form the tip; column 3 is the one that Half() of the width 6 points at.
    return X >= 2 && X <= 3;
  });
}

// 14 x 6, pointing right.
QPixmap YMarkerPicture() {
  return MakePicture(14, 6, [](int X, int Y) {
    if (X < 9) return true;
    if (X < 11) return Y >= 1 && Y <= 4;
    return Y >= 2 && Y <= 3;
  });
}

// 8 x 8 square outline.
QPixmap ResetButtonPicture() {
  return MakePicture(8, 8, [](int X, int Y) { return X == 0 || X == 7 || Y == 0 || Y == 7; });
}

QLabel* MakeMarker(QWidget* Parent, const char* Name, const QPixmap& Picture, int Left, int Top,
                   std::function<void(Qt::MouseButtons, int, int)> OnMove) {
  auto* Marker = new TMarker(Parent);
  Marker->setObjectName(QString::fromLatin1(Name));
  Marker->setPixmap(Picture);
  // The label is exactly as large as its picture, because the position arithmetic takes the middle
  // of the widget for the tip.
  Marker->setGeometry(Left, Top, Picture.width(), Picture.height());
  Marker->setMouseTracking(true);
  Marker->OnMouseMove = std::move(OnMove);
  return Marker;
}

int Half(int Size) {
  // Distance from a marker's corner to the edge it stands for. Both kinds are 6 pixels along their
  // ruler, so a marker at position p marks edge p + 3.
  return Size / 2;
}

// How far off the image a marker may be put. Typed numbers are unbounded, but x + w of two
// large ones would overflow, and Qt's geometry cannot hold such positions either; every
// picture (at most 65535 wide) lies well inside.
constexpr long long MarkerReach = 1 << 20;

int MarkerPosition(long long Edge, int Size) {
  // Clamped in 64 bits, so the cast cannot overflow. Edge 200 with a 6-pixel marker gives 197;
  // edge 3000000 ends at 1048576.
  return static_cast<int>(std::clamp(Edge - Half(Size), -MarkerReach, MarkerReach));
}

// The clamps of a stored rectangle: x and y at 0; w and h by the w - x and h - y tests.
funcs::TRect Clamped(funcs::TRect R, int ImageWidth, int ImageHeight) {
  // Moving the corner to 0 does not shorten the rectangle: in a 200-wide image, x = -10 with width
  // 50 becomes x = 0 with width 50.
  if (R.Left < 0) R.Left = 0;
  if (R.Top < 0) R.Top = 0;
  // In 64 bits: w - x of two typed numbers may not fit in 32.
  if (static_cast<long long>(R.Right) - R.Left > ImageWidth) R.Right = ImageWidth - R.Left;
  if (static_cast<long long>(R.Bottom) - R.Top > ImageHeight) R.Bottom = ImageHeight - R.Top;
  return R;
}

} // namespace

TfmChild::TfmChild(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("fmChild"));
  setWindowTitle(tr("Caption"));
  resize(DesignClientWidth, DesignClientHeight);

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setFocusPolicy(Qt::NoFocus);
  SpeedButton1->setIcon(ResetButtonPicture());
  SpeedButton1->setIconSize(QSize(8, 8));
  SpeedButton1->setGeometry(2, 2, 13, 13);
  SpeedButton1->setAccessibleName(tr("Reset search rectangle"));
  connect(SpeedButton1, &QToolButton::clicked, this,
          [this] { RunGuarded([this] { SpeedButton1Click(); }); });

  XPanel = new QFrame(this);
  XPanel->setObjectName(QStringLiteral("XPanel"));
  XPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  // Starts at the scroll box's left edge, so that ruler positions match picture columns while the
  // view is unscrolled and at scale 1.
  XPanel->setGeometry(RulerWidth, 0, 157, RulerWidth);
  XSlider1 = MakeMarker(XPanel, "XSlider1", XMarkerPicture(), 0, 1,
                        [this](Qt::MouseButtons H, int X, int Y) { XSlider1MouseMove(H, X, Y); });
  XSlider2 = MakeMarker(XPanel, "XSlider2", XMarkerPicture(), 104, 1,
                        [this](Qt::MouseButtons H, int X, int Y) { XSlider2MouseMove(H, X, Y); });

  YPanel = new QFrame(this);
  YPanel->setObjectName(QStringLiteral("YPanel"));
  YPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  YPanel->setGeometry(1, RulerWidth, RulerWidth, 143);
  YSlider1 = MakeMarker(YPanel, "YSlider1", YMarkerPicture(), 1, 1,
                        [this](Qt::MouseButtons H, int X, int Y) { YSlider1MouseMove(H, X, Y); });
  YSlider2 = MakeMarker(YPanel, "YSlider2", YMarkerPicture(), 1, 97,
                        [this](Qt::MouseButtons H, int X, int Y) { YSlider2MouseMove(H, X, Y); });

  sbBox = new QScrollArea(this);
  sbBox->setObjectName(QStringLiteral("sbBox"));
  sbBox->setFrameShape(QFrame::NoFrame);
  // Not a focus target: the arrow keys nudge the sample label by a pixel, and a focused view
  // would scroll by a step as well, taking the label away from the pointer and the rulers.
  sbBox->setFocusPolicy(Qt::NoFocus);
  // FitContent sets the content's size itself; a resizable widget would be stretched to the view
  // instead.
  sbBox->setWidgetResizable(false);
  sbBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  sbBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  sbBox->setGeometry(RulerWidth, RulerWidth, 157, 143);
  auto* Content = new QWidget;
  Content->setObjectName(QStringLiteral("sbBoxContent"));
  Content->resize(105, 105);
  sbBox->setWidget(Content);

  Image = new TImage(Content);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setGeometry(0, 0, 105, 105);
  Image->OnMouseDown = [this](Qt::MouseButton B, Qt::MouseButtons H, int X, int Y) {
    ImageMouseDown(B, H, X, Y);
  };
  Image->OnMouseMove = [this](Qt::MouseButtons H, int X, int Y) { ImageMouseMove(H, X, Y); };
  Image->OnMouseUp = [this](Qt::MouseButton B, Qt::MouseButtons H, int X, int Y) {
    ImageMouseUp(B, H, X, Y);
  };
  Image->OnZoomWheel = [this](int Steps) {
    // Each step doubles or halves the zoom, so three steps in from 1 pass through 2 and 4 to 8.
    // Steps beyond a limit change nothing.
    for (; Steps > 0; --Steps)
      ZoomIn();
    for (; Steps < 0; ++Steps)
      ZoomOut();
  };

  lbSample = new TSampleLabel(Content);
  lbSample->setObjectName(QStringLiteral("lbSample"));
  lbSample->move(0, 0);
  lbSample->OnMouseMove = [this](Qt::MouseButtons H, int X, int Y) { lbSampleMouseMove(H, X, Y); };
  lbSample->hide();
  lbSample->raise();
  SpeedButton1->setToolTip(tr("Reset the search rectangle to the whole picture"));
  XSlider1->setToolTip(tr("Drag: the search rectangle's left edge"));
  XSlider2->setToolTip(tr("Drag: the search rectangle's right edge"));
  YSlider1->setToolTip(tr("Drag: the search rectangle's top edge"));
  YSlider2->setToolTip(tr("Drag: the search rectangle's bottom edge"));
  Image->SetSample(lbSample);
  // Image keeps just the address, so a newly loaded screenshot is picked up without another call;
  // bmScreenshot must stay where it is while Image can paint.
  Image->SetReference(&bmScreenshot);
  connect(lbSample, &TSampleLabel::Changed, Image, [this] {
    // Both tests are needed: once the label is hidden DrawsSample() is false, but DrawnByImage()
    // still holds and the ink left in the picture has to be painted away.
    if (Image->DrawsSample() || lbSample->DrawnByImage()) Image->update();
  });

  // Key preview: the window sees each key press before the focused control does.
  qApp->installEventFilter(this);

  FormCreate();
}

TfmChild::~TfmChild() = default;

void TfmChild::FormCreate() {
  // Loading replaces just the image inside bmWork, so these settings last until FormClose assigns
  // a fresh bitmap.
  bmWork.Canvas().Brush.Style = platform::TBrushStyle::Clear;
  bmWork.Canvas().Pen.Color = funcs::clBlue;
  bmWork.Canvas().Pen.Style = platform::TPenStyle::Solid;
}

QWidget* TfmChild::OuterWindow() {
  // In an MDI area the frame to resize is the sub-window around this widget; otherwise the widget
  // is its own window.
  if (auto* Sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return Sub;
  return this;
}

void TfmChild::LoadScreenshot(const platform::TBitmap& Picture) {
  Image->Picture = Picture;
  // Resizes Image, whose new size FitContent then copies to the content, so this has to come
  // first.
  Image->SetPictureSize(Picture.Width(), Picture.Height());
  FitContent();
  Image->Changed();
}

void TfmChild::FitContent() {
  // The content holds the zoomed picture and, at picture coordinates, the sample label; the
  // label never widens it.
  if (QWidget* Content = sbBox->widget()) Content->resize(Image->size());
}

void TfmChild::SetZoom(int Zoom) {
  const int Before = Image->Zoom();
  QScrollBar* H = sbBox->horizontalScrollBar();
  QScrollBar* V = sbBox->verticalScrollBar();
  // The picture pixel in the middle of the view stays in the middle.
  const QPoint Middle = Image->ToPicture(QPointF(H->value() + sbBox->viewport()->width() / 2.0,
                                                 V->value() + sbBox->viewport()->height() / 2.0));
  // Middle had to be taken before this call, because ToPicture works with the current zoom.
  Image->SetZoom(Zoom);
  if (Image->Zoom() == Before) return;
  // The content must have its new size before the scroll bars are set, or they would cut the
  // values to the old range.
  FitContent();
  const QPointF At = Image->FromPicture(Middle);
  // With a view 200 wide, unscrolled and at scale 1, the middle is pixel 100. At scale 2 it lies
  // at 200, so the bar goes to 200 - 100 = 100.
  H->setValue(int(At.x() - sbBox->viewport()->width() / 2.0));
  V->setValue(int(At.y() - sbBox->viewport()->height() / 2.0));
  emit ZoomChanged(Image->Zoom());
}

int TfmChild::Zoom() const {
  return Image->Zoom();
}

void TfmChild::ZoomIn() {
  // Going in from 1 gives 2, 4, 8 and 16; TImage::SetZoom clamps what lies beyond.
  SetZoom(Image->Zoom() < 2 ? 2 : Image->Zoom() * 2);
}

void TfmChild::ZoomOut() {
  // Integer halving: 5 becomes 2, and 1 becomes 0, which TImage::SetZoom raises to 1 again.
  SetZoom(Image->Zoom() / 2);
}

void TfmChild::SetDifference(bool On) {
  Image->SetDifference(On);
}

void TfmChild::LoadFromFile(const QString& Path) {
  bmScreenshot.LoadFromFile(Path.toStdString());
  // A new picture, but the drawing settings made at creation stay.
  bmWork.Image() = bmScreenshot.Image();
  bmPattern.SetSize(0, 0);
  LoadScreenshot(bmScreenshot);
  // A 300 x 200 picture asks for a 312 x 233 window.
  OuterWindow()->resize(bmScreenshot.Width() + FrameExtraWidth,
                        bmScreenshot.Height() + FrameExtraHeight);
  setWindowTitle(Path);
  // Called directly, because Qt sends no resize event when the size stays the same and delays it
  // while the window is hidden.
  FormResize();
  ResetSearchRect();
  // Emitted last, so that listeners find the new picture, title and search rectangle in place.
  emit ScreenshotLoaded();
}

void TfmChild::LoadFromClipboard(int Number) {
  // Filled first, so that a clipboard without a bitmap leaves the current screenshot as it was.
  platform::TBitmap Temporary;
  try {
    // The text is not shown to the user; the handler below puts its own message in its place.
    if (!platform::ClipboardBitmap(Temporary)) throw std::runtime_error("no bitmap");
    bmScreenshot = Temporary;
    bmWork.Image() = bmScreenshot.Image();
    LoadScreenshot(Temporary);
    setWindowTitle(tr("ScreenShot %1").arg(Number));
    FormResize();
    ResetSearchRect();
    emit ScreenshotLoaded();
  } catch (...) {
    // Any failure while taking the picture is reported as an empty clipboard.
    platform::ShowMessage(tr("There are no bitmaps in clipboard."));
  }
}

void TfmChild::FormResize() {
  // The rulers take what is left beside their offset, and the scroll box takes its size from them:
  // a 173-wide window gives 173 - 16 = 157.
  XPanel->resize(width() - XPanel->x(), XPanel->height());
  YPanel->resize(YPanel->width(), height() - YPanel->y());
  sbBox->resize(XPanel->width(), YPanel->height());
}

void TfmChild::FormClose() {
  // Closing a Qt widget does not in itself delete it, so the bitmaps are replaced here and not
  // left to the destructor.
  bmPattern = platform::TBitmap();
  bmWork = platform::TBitmap();
  bmScreenshot = platform::TBitmap();
}

void TfmChild::ResetSearchRect() {
  const int W = Image->PictureWidth(), H = Image->PictureHeight();
  // Right and Bottom hold a width and a height, not far edges; code that needs an edge adds Left
  // or Top.
  rcSearch = funcs::TRect{0, 0, W, H};
  // Each marker sits half its size before its edge: for a picture 105 wide the two go to -3 and
  // 102, marking 0 and 105.
  XSlider1->move(-Half(XSlider1->width()), XSlider1->y());
  XSlider2->move(W - Half(XSlider2->width()), XSlider2->y());
  YSlider1->move(YSlider1->x(), -Half(YSlider1->height()));
  YSlider2->move(YSlider2->x(), H - Half(YSlider2->height()));
}

void TfmChild::SpeedButton1Click() {
  XSlider1->move(-Half(XSlider1->width()), XSlider1->y());
  XSlider2->move(Image->PictureWidth(), XSlider2->y());
  YSlider1->move(YSlider1->x(), -Half(YSlider1->height()));
  YSlider2->move(YSlider2->x(), Image->PictureHeight());
  DrawSearchRect(this);
  emit SearchRectChanged();
}

void TfmChild::MoveXMarker(QLabel* Marker, Qt::MouseButtons Held, int X) {
  if (!(Held & Qt::LeftButton)) return;
  // The marker's corner jumps to the pointer: a marker at 50 with the pointer 4 pixels inside
  // moves to 54. After that the offset is 0, so it follows without drifting.
  const int N = Marker->x() + X;
  // A position out of range is dropped, not clamped, and the marker stays where it last was. With
  // a 6-pixel marker the accepted positions run from -2 to the picture width less 1.
  if (N <= -Half(Marker->width()) || N >= Image->PictureWidth()) return;
  Marker->move(N, Marker->y());
  // Reads the markers and stores rcSearch, so it belongs after the move and before the signal,
  // whose listeners may ask for the rectangle.
  DrawSearchRect(this);
  emit SearchRectChanged();
}

void TfmChild::MoveYMarker(QLabel* Marker, Qt::MouseButtons Held, int Y) {
  if (!(Held & Qt::LeftButton)) return;
  const int N = Marker->y() + Y;
  // The same limits as for the X markers, taken from the marker's height and the picture's height.
  if (N <= -Half(Marker->height()) || N >= Image->PictureHeight()) return;
  Marker->move(Marker->x(), N);
  DrawSearchRect(this);
  emit SearchRectChanged();
}

void TfmChild::XSlider1MouseMove(Qt::MouseButtons Held, int X, int) {
  MoveXMarker(XSlider1, Held, X);
}

void TfmChild::XSlider2MouseMove(Qt::MouseButtons Held, int X, int) {
  MoveXMarker(XSlider2, Held, X);
}

void TfmChild::YSlider1MouseMove(Qt::MouseButtons Held, int, int Y) {
  MoveYMarker(YSlider1, Held, Y);
}

void TfmChild::YSlider2MouseMove(Qt::MouseButtons Held, int, int Y) {
  MoveYMarker(YSlider2, Held, Y);
}

void TfmChild::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  RunGuarded([this] { FormResize(); });
}

void TfmChild::closeEvent(QCloseEvent* Event) {
  RunGuarded([this] { FormClose(); });
  // Outside the guarded call, so the window closes even when the clean-up throws.
  Event->accept();
}

// Installed on the application, this sees events for objects of other windows too, so it has to
// pick out its own keys.
bool TfmChild::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type Type = Event->type();
  if (Type == QEvent::KeyRelease) {
    // The stored pointer serves for comparison. Clearing it keeps a later event, created at the
    // same address, from passing for one already previewed.
    FPreviewedKey = nullptr;
  } else if (Type == QEvent::KeyPress && Watched->isWidgetType()) {
    // Qt delivers key events to QWindow objects as well; the isWidgetType() test is what makes
    // this cast valid.
    auto* Target = static_cast<QWidget*>(Watched);
    // The parent counts as well, since an MDI sub-window may receive the key itself. Keys meant
    // for other windows are left alone.
    const bool Ours = Target == this || isAncestorOf(Target) || Target == parentWidget();
    // An ignored key travels on to the parents of its receiver; preview it only once.
    const bool Propagated = Event == FPreviewedKey && FPreviewedAt && Target != FPreviewedAt &&
                            Target->isAncestorOf(FPreviewedAt);
    if (Ours && !Propagated) {
      // Remembers the first receiver. When it ignores the key, Qt offers the same event to its
      // parent, then to the grandparent; both are ancestors of FPreviewedAt, so FormKeyDown does
      // not run again.
      FPreviewedKey = Event;
      FPreviewedAt = Target;
      const auto* Key = static_cast<QKeyEvent*>(Event);
      RunGuarded([&] { FormKeyDown(Key->key(), Key->modifiers()); });
    }
  }
  // The preview does not consume the key: the base filter returns false, and the focused control
  // still gets it.
  return QWidget::eventFilter(Watched, Event);
}

void DrawBitmapOnImage(TfmChild* Window, const platform::TBitmap& Bitmap) {
  // Draws on the displayed picture and leaves bmScreenshot alone, so HideMarks can undo it.
  Window->Image->Picture.Canvas().Draw(0, 0, Bitmap);
  Window->Image->Changed();
}

void CopyScreenshot(TfmChild* Window, platform::TBitmap& Bitmap) {
  // The canvas draws within the bitmap's size, so the size is set first. The source is the
  // unmarked screenshot, not the displayed picture.
  Bitmap.SetSize(Window->bmScreenshot.Width(), Window->bmScreenshot.Height());
  Bitmap.Canvas().Draw(0, 0, Window->bmScreenshot);
}

void SetSearchRect(TfmChild* Window, funcs::TRect R) {
  R = Clamped(R, Window->Image->PictureWidth(), Window->Image->PictureHeight());
  // Stored from the numbers and not read back from the markers, whose positions MarkerPosition may
  // limit.
  Window->rcSearch = R;
  QLabel* X1 = Window->XSlider1;
  QLabel* X2 = Window->XSlider2;
  QLabel* Y1 = Window->YSlider1;
  QLabel* Y2 = Window->YSlider2;
  // The far edge is corner plus size, summed in 64 bits: 2000000000 + 2000000000 does not fit in
  // an int. MarkerPosition then brings the marker back within reach.
  const long long Right = static_cast<long long>(R.Left) + R.Right;
  const long long Bottom = static_cast<long long>(R.Top) + R.Bottom;
  // For x 10, y 20, width 50 and height 40 the X markers go to 7 and 57 and the Y markers to 17
  // and 57.
  X1->move(MarkerPosition(R.Left, X1->width()), X1->y());
  X2->move(MarkerPosition(Right, X2->width()), X2->y());
  Y1->move(Y1->x(), MarkerPosition(R.Top, Y1->height()));
  Y2->move(Y2->x(), MarkerPosition(Bottom, Y2->height()));
  // Marker drags and the reset button also emit SearchRectChanged; a rectangle set from numbers
  // emits just this signal.
  emit Window->SearchRectSet();
}

funcs::TRect GetSearchRect(TfmChild* Window) {
  // Clamped again on reading, because DrawSearchRect stores what the markers say without limiting
  // it to the picture.
  return Clamped(Window->rcSearch, Window->Image->PictureWidth(), Window->Image->PictureHeight());
}

void DrawSearchRect(TfmChild* Window) {
  platform::TBitmap& Picture = Window->Image->Picture;
  platform::TCanvas& Canvas = Picture.Canvas();
  // Restoring the screenshot first wipes the previous rectangle; without it each step of a drag
  // would leave its outline behind.
  Canvas.Draw(0, 0, Window->bmScreenshot);
  Canvas.Brush.Color = funcs::clRed;
  Canvas.Brush.Style = platform::TBrushStyle::DiagCross;
  Canvas.Pen.Color = funcs::clBlack;
  Canvas.Pen.Style = platform::TPenStyle::Dot;
  // Adds back the half marker that MarkerPosition and ResetSearchRect subtract, which gives the
  // marked edge.
  const int Cx1 = Window->XSlider1->x() + Half(Window->XSlider1->width());
  const int Cx2 = Window->XSlider2->x() + Half(Window->XSlider2->width());
  const int Cy1 = Window->YSlider1->y() + Half(Window->YSlider1->height());
  const int Cy2 = Window->YSlider2->y() + Half(Window->YSlider2->height());
  // The markers may be dragged past each other, so the smaller one becomes the corner: edges 80
  // and 30 give Left 30 and width 50.
  const funcs::TRect R{std::min(Cx1, Cx2), std::min(Cy1, Cy2), std::abs(Cx1 - Cx2),
                       std::abs(Cy1 - Cy2)};
  Window->rcSearch = R;
  // The canvas call takes far edges, hence the sums of corner and size.
  Canvas.Rectangle(R.Left, R.Top, R.Left + R.Right, R.Top + R.Bottom);
  // The canvas keeps its pen between calls, so the dotted style is taken back here; colours and
  // brush stay as set above.
  Canvas.Pen.Style = platform::TPenStyle::Solid;
  Window->Image->Changed();
  emit Window->SearchRectSet();
}

void HideMarks(TfmChild* Window) {
  // Covers the marks with the clean screenshot. rcSearch and the markers stay, so DrawSearchRect
  // can bring the rectangle back.
  Window->Image->Picture.Canvas().Draw(0, 0, Window->bmScreenshot);
  Window->Image->Changed();
}
