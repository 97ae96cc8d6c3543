/*
 * Keeps no pattern of its own: preview, Find, Save and Load work on the bitmap held by the active
 * screenshot window, looked up afresh on each action. Watch ties the tool to a screenshot window,
 * whose signals resize the preview, repaint it or feed the colour pick. Find puts a copy of the
 * screenshot on the clipboard and the pattern in a work file before it calls the search, then
 * marks the hits on its copy, draws that on the window and keeps the text in LastResult. The Tag
 * of csColor is the pick mode state shared by the click, change and pointer handlers.
 */
#include "TfmImageSearch.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>

#include "CopyBitmapToClipboard.h"
#include "TForms.h"
#include "TfmChild.h"
#include "TfmMain.h"
#include "TfmSearchRect.h"
#include "ToolSupport.h"
#include "colorselector.h"
#include "dialogs.h"
#include "funcs.h"
#include "picture_file.h"

// Qt allows a QPainter on a widget only while its paint event runs, so the slot connected to Paint
// must run directly inside this emit, as ImagePaint does; a queued connection would paint too
// late.
void TPaintBox::paintEvent(QPaintEvent*) {
  emit Paint();
}

// The test is case-sensitive, so "shot.BMP" becomes "shot.BMP.bmp", while "shot.bmp" comes back
// unchanged.
QString PatternFileName(const QString& Chosen) {
  // Only the exact lower-case extension counts.
  if (Chosen.endsWith(QLatin1String(".bmp"), Qt::CaseSensitive)) return Chosen;
  return Chosen + QLatin1String(".bmp");
}

// Format is an output, set on both paths whatever it held before. "a.PNG" is returned as it is
// with Png; "a.jpg" becomes "a.jpg.bmp" with Bmp.
QString SaveAsFileName(const QString& Chosen, platform::TPictureFormat& Format) {
  if (Chosen.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
    Format = platform::TPictureFormat::Png;
    return Chosen;
  }
  Format = platform::TPictureFormat::Bmp;
  return PatternFileName(Chosen);
}

// The name is fixed, so each Find overwrites the file of the one before.
QString WorkFilePath() {
  const QString Beside = QCoreApplication::applicationDirPath();
  const QFileInfo Dir(Beside);
  if (!Beside.isEmpty() && Dir.isDir() && Dir.isWritable()) return Beside + "/temp.bmp";
  // An installed program's folder is not ours to write.
  QString Cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  // Qt returns an empty string when it can determine no cache location; the system's temporary
  // folder then takes its place.
  if (Cache.isEmpty()) Cache = QDir::tempPath();
  // Qt may name a cache folder that does not exist yet. mkpath creates the missing parents too,
  // and does no harm when the folder is there.
  QDir().mkpath(Cache);
  return Cache + "/temp.bmp";
}

// Takes just the size from Window. The repaint it causes goes through ImagePaint, which reads the
// active screenshot's pattern, so size and picture agree when Window is the active one.
void ShowPatternInTool(TfmChild* Window) {
  if (!Window || !fmImageSearch) return;
  const platform::TBitmap& P = Window->Pattern();
  fmImageSearch->FitToPattern(P.Width(), P.Height());
}

// Places the controls in unscaled design units and scales them together at the end. The numbers
// 225 and 203 return in FitToPattern as the smallest client size, so a change of the layout has to
// be made in both places.
TfmImageSearch::TfmImageSearch(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("fmImageSearch");
  setWindowTitle(tr("Image Search"));
  SetClientSize(225, 203);
  setFont(ToolFont(font()));
  move(596, 351);

  SpeedButton1 = Named(new QPushButton(tr("Find"), this), "SpeedButton1", tr("Find"));
  SpeedButton1->setGeometry(8, 8, 65, 22);
  SpeedButton2 = Named(new QPushButton(tr("Save"), this), "SpeedButton2", tr("Save"));
  SpeedButton2->setGeometry(80, 8, 65, 22);
  SpeedButton3 = Named(new QPushButton(tr("Load"), this), "SpeedButton3", tr("Load"));
  SpeedButton3->setGeometry(152, 8, 65, 22);
  btnSaveAs = Named(new QPushButton(tr("Save as..."), this), "btnSaveAs", tr("Save as..."));
  btnSaveAs->setGeometry(160, 62, 57, 22);
  cbFirst = Named(new QCheckBox(tr("First only"), this), "cbFirst", tr("First only"));
  cbFirst->setGeometry(8, 40, 73, 17);
  cbTrans = Named(new QCheckBox(tr("Transparent"), this), "cbTrans", tr("Transparent"));
  cbTrans->setGeometry(88, 40, 81, 17);
  Label3 = Named(new QLabel(tr("Transparent color:"), this), "Label3", tr("Transparent color:"));
  Label3->move(8, 64);
  Label3->adjustSize();
  csColor = Named(new platform::TColorSelector(this), "csColor", tr("Transparent color:"));
  csColor->setGeometry(105, 62, 49, 21);
  // Set before the signals are connected, so the starting colour does not run csColorChangeColor.
  csColor->SetColor(funcs::clBlack);
  Image = Named(new TPaintBox(this), "Image");
  Image->setGeometry(8, 88, 209, 113);
  // Beside the check boxes: the row below holds Save as....
  btGetResult = Named(new QPushButton(tr("Result"), this), "btGetResult", tr("Get result"));
  btGetResult->setGeometry(172, 38, 45, 22);
  SetToolTips({
      {SpeedButton1, tr("Find the pattern in the active screenshot (F3, Ctrl+F)")},
      {SpeedButton2, tr("Save the pattern as a bitmap file")},
      {SpeedButton3, tr("Load a pattern from a picture file")},
      {btnSaveAs, tr("Save the pattern as PNG (a name ending in .png) or BMP")},
      {cbFirst, tr("Stop at the first hit")},
      {cbTrans, tr("Pixels of the transparent colour match anything")},
      {csColor, tr("The transparent colour; click, then point at the screenshot to pick it")},
      {Image, tr("The pattern: drag on a screenshot to cut one")},
      {btGetResult, tr("Get result: show the last Find's hits as x,y,w,h;...")},
  });

  connect(SpeedButton1, &QPushButton::clicked, this,
          Guarded(this, &TfmImageSearch::SpeedButton1Click));
  connect(SpeedButton2, &QPushButton::clicked, this,
          Guarded(this, &TfmImageSearch::SpeedButton2Click));
  connect(SpeedButton3, &QPushButton::clicked, this,
          Guarded(this, &TfmImageSearch::SpeedButton3Click));
  connect(btnSaveAs, &QPushButton::clicked, this, Guarded(this, &TfmImageSearch::btnSaveAsClick));
  connect(csColor, &platform::TColorSelector::Click, this,
          Guarded(this, &TfmImageSearch::csColorClick));
  connect(csColor, &platform::TColorSelector::ChangeColor, this,
          Guarded(this, &TfmImageSearch::csColorChangeColor));
  connect(Image, &TPaintBox::Paint, this, Guarded(this, &TfmImageSearch::ImagePaint));
  connect(btGetResult, &QPushButton::clicked, this,
          Guarded(this, &TfmImageSearch::btGetResultClick));
  // Comes after the last setGeometry, since the positions above are design units; a control placed
  // after this call would keep its unscaled place.
  ScaleDesign(this);
}

// Call it once for each window: a second call would connect every slot twice. The lambdas may hold
// Window as a plain pointer because Qt drops the connections when the sender is destroyed.
void TfmImageSearch::Watch(TfmChild* Window) {
  connect(Window, &TfmChild::Activated, this,
          [Window] { RunGuarded([&] { ShowPatternInTool(Window); }); });
  // Moves sample the colour for as long as pick mode lasts and do not end it; the release below
  // does.
  connect(Window, &TfmChild::ImagePointerMoved, this, [this, Window](int X, int Y) {
    RunGuarded([&] {
      if (InPickMode(csColor)) PickColor(csColor, Window, X, Y);
    });
  });
  // In pick mode a left release picks the colour and cuts no pattern.
  connect(Window, &TfmChild::ImageReleased, this, [this, Window](int X, int Y, bool& Taken) {
    RunGuarded([&] {
      if (!InPickMode(csColor)) return;
      // Taken refers to a variable of the emitter, which learns through it that the release has
      // been used up. This needs a direct connection.
      Taken = true;
      // Cleared before the colour is taken, so pick mode is over even if PickColor throws.
      csColor->Tag = 0;
      PickColor(csColor, Window, X, Y);
    });
  });
  connect(Window, &TfmChild::PatternResizing, this,
          [this](int Width, int Height) { RunGuarded([&] { FitToPattern(Width, Height); }); });
  // Repaints without resizing, so whoever changes the pattern's size has to have the tool fitted
  // before this signal.
  connect(Window, &TfmChild::PatternChanged, this, [this] { Image->update(); });
}

// A fixed size sets minimum and maximum alike, so the user cannot drag the border and later
// changes of size have to come through here.
void TfmImageSearch::SetClientSize(int Width, int Height) {
  setFixedSize(Width, Height);
}

// Unscaled, a pattern up to 211 wide leaves the window at 225, because 211 + 14 = 225; one 300
// wide makes it 314. The pattern's own size is not scaled, just the margins and minimums are.
void TfmImageSearch::FitToPattern(int Width, int Height) {
  QSize Client(std::max(Width + Scaled(14), Scaled(225)),
               std::max(Height + Scaled(50), Scaled(203)));
  QSize Box(Width, Height);
  // A pattern larger than the screen: the window stays on it and the preview is scaled down.
  if (const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen()) {
    // Frame minus client size gives the border and title bar. They are taken off the available
    // screen area because Client is measured without them.
    const QRect Frame = frameGeometry();
    const QSize Border(Frame.width() - width(), Frame.height() - height());
    const QSize Room = Screen->availableGeometry().size() - Border;
    if (Client.width() > Room.width() || Client.height() > Room.height()) {
      // Each side is cut separately. Unscaled, with room for 1000 x 700, a 2000 x 500 pattern asks
      // for 2014 x 550 and gets 1000 x 550; the preview may then fill 984 x 454 and becomes 984 x
      // 246 with its proportions kept. The lower limit of 1 keeps a tiny room from giving a zero
      // or negative size.
      Client = Client.boundedTo(Room);
      // Scaled into the room below the controls, with the designed margins around it.
      Box = Box.scaled(std::max(1, Client.width() - 2 * Image->x()),
                       std::max(1, Client.height() - Image->y() - Image->x()), Qt::KeepAspectRatio);
    }
  }
  SetClientSize(Client.width(), Client.height());
  Image->resize(Box);
  Image->update();
  if (isVisible()) KeepOnScreen(this);
}

// Does nothing without an active screenshot, and LastResult then keeps the text of the earlier
// Find.
void TfmImageSearch::SpeedButton1Click() {
  TfmChild* W = ActiveScreenshot();
  if (!W) return;
  platform::TBitmap Copy;
  CopyScreenshot(W, Copy);
  // The search call further down takes no bitmap, just the pattern's file name, so clipboard and
  // work file have to be written before it.
  CopyBitmapToClipboard(Copy);
  const QString WorkFile = WorkFilePath();
  W->Pattern().SaveToFile(WorkFile.toStdString());
  const std::string RectText = SearchRectText(W);
  // The colour is taken apart from the lowest byte up: 0x112233 gives 0x33, 0x22 and 0x11, in that
  // order.
  const funcs::TColor C = csColor->Color();
  const funcs::TColorTriple Trans = funcs::MakeColorTriple(
      std::uint8_t(C & 0xFF), std::uint8_t((C >> 8) & 0xFF), std::uint8_t((C >> 16) & 0xFF));
  std::string Result;
  funcs::FindImage(WorkFile.toStdString(), cbFirst->isChecked(), cbTrans->isChecked(), Trans,
                   RectText, Result);
  // The marks go onto Copy after the search, so they are not in the picture that was put on the
  // clipboard.
  MarkHits(Copy, Result);
  DrawBitmapOnImage(W, Copy);
  ReportResult(Result, LastResult);
}

// Shows the stored text without searching again. Activating another screenshot does not clear it,
// so it may belong to a window that is no longer the active one.
void TfmImageSearch::btGetResultClick() {
  ShowResultText(LastResult);
}

void TfmImageSearch::SpeedButton2Click() {
  TfmChild* W = ActiveScreenshot();
  if (!W) return;
  const std::optional<QString> Chosen = platform::SaveFileDialog(this, tr("Bitmaps (*.bmp)"));
  if (!Chosen) return;
  W->Pattern().SaveToFile(PatternFileName(*Chosen).toStdString());
}

// The returned name alone decides the format, not the filter picked in the dialog: "a" is written
// as BMP to "a.bmp" even if the PNG filter was selected.
void TfmImageSearch::btnSaveAsClick() {
  TfmChild* W = ActiveScreenshot();
  if (!W) return;
  const std::optional<QString> Chosen =
      platform::SaveFileDialog(this, tr("Bitmaps (*.bmp);;PNG pictures (*.png)"));
  if (!Chosen) return;
  platform::TPictureFormat Format = platform::TPictureFormat::Bmp;
  const QString Name = SaveAsFileName(*Chosen, Format);
  platform::WritePictureFile(W->Pattern(), Name, Format);
}

void TfmImageSearch::SpeedButton3Click() {
  TfmChild* W = ActiveScreenshot();
  if (!W) return;
  const std::optional<QString> Chosen = platform::OpenFileDialog(this, platform::PictureFilter());
  if (!Chosen) return;
  // Read into a fresh bitmap first: a file that is not a bitmap leaves the pattern as it was.
  platform::TBitmap Loaded;
  Loaded.LoadFromFile(Chosen->toStdString());
  W->PatternBitmap() = std::move(Loaded);
  // Fits the window and preview first, because this tool's slot for PatternChanged just repaints
  // at the present size.
  ShowPatternInTool(W);
  emit W->PatternChanged();
}

// Runs inside the paint box's paint event. With no active screenshot or an empty pattern it draws
// nothing and the plain background stays.
void TfmImageSearch::ImagePaint() {
  TfmChild* W = ActiveScreenshot();
  if (!W || W->Pattern().Empty()) return;
  QPainter P(Image);
  // Equal sizes are drawn pixel for pixel; otherwise the picture is stretched to the box, whose
  // proportions FitToPattern has kept.
  if (Image->size() == W->Pattern().Image().size())
    P.drawImage(0, 0, W->Pattern().Image());
  else
    P.drawImage(Image->rect(), W->Pattern().Image()); // a pattern larger than the screen
}

// Starts pick mode, which the pointer slots in Watch test before they take a colour from the
// screenshot.
void TfmImageSearch::csColorClick() {
  csColor->Tag = 1;
}

void TfmImageSearch::csColorChangeColor() {
  csColor->Tag = 0;
}
