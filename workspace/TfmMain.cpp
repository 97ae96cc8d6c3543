#include "TfmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <exception>
#include <vector>

#include "TApplication.h"
#include "TfmChild.h"
#include "appicon.h"
#include "capture.h"
#include "dialogs.h"
#include "funcs.h"
#include "hotkey.h"
#include "x11.h"

namespace {

// The designed outer size of a new screenshot window.
constexpr int ChildWidth = 182;
constexpr int ChildHeight = 189;

// Time for the compositor to take the hidden windows off the screen before it is read.
constexpr int HideDelayMs = 300;

const char* const CaptureCommandHint = QT_TRANSLATE_NOOP(
    "TfmMain", "Shift+F9 is no global key on this Wayland desktop: bind the command "
               "\"brevant-tool --capture\" to Shift+F9 in the desktop's keyboard settings.");
const char* const AllBlackNote = QT_TRANSLATE_NOOP(
    "TfmMain",
    "The picture is all black: on a Wayland desktop X11 (XWayland) sees only the windows of X11 "
    "programs and reads the rest of the screen as black.");
const char* const OnlyX11Note = QT_TRANSLATE_NOOP(
    "TfmMain",
    "No screenshot portal on this Wayland desktop: X11 captured the X11 program in front, in "
    "which other programs' windows are black.");
const char* const WholeScreenNote = QT_TRANSLATE_NOOP(
    "TfmMain",
    "The window in front is not known on this Wayland desktop: the whole screen was captured.");

void ShowTool(QWidget* Tool) {
  if (!Tool) return;
  Tool->show();
  Tool->raise();
  Tool->activateWindow();
}

} // namespace

TfmMain::TfmMain(QWidget* Parent) : QMainWindow(Parent) {
  setObjectName(QStringLiteral("fmMain"));
  setWindowTitle(tr("Brevant Tool (Copy active window - Shift-F9)"));
  setWindowIcon(platform::AppIcon());
  move(192, 108);
  resize(696, 480);

  MdiArea = new QMdiArea(this);
  MdiArea->setObjectName(QStringLiteral("MdiArea"));
  setCentralWidget(MdiArea);
  connect(MdiArea, &QMdiArea::subWindowActivated, this, &TfmMain::ChildActivated);

  menuBar()->setObjectName(QStringLiteral("MainMenu"));
  const auto AddMenu = [this](const char* Name, const char* Caption) {
    QMenu* Menu = menuBar()->addMenu(tr(Caption));
    Menu->setObjectName(QString::fromLatin1(Name));
    Menu->menuAction()->setObjectName(QString::fromLatin1(Name));
    Menu->setAccessibleName(Menu->title());
    return Menu;
  };
  const auto AddItem = [this](QMenu* Menu, const char* Name, const char* Caption,
                              void (TfmMain::*Handler)()) {
    // Captions hold no '&', so Qt adds no mnemonic; no item has a shortcut.
    QAction* Item = Menu->addAction(tr(Caption));
    Item->setObjectName(QString::fromLatin1(Name));
    Item->setShortcuts({});
    Item->setShortcutContext(Qt::WidgetShortcut);
    connect(Item, &QAction::triggered, this,
            [this, Handler] { RunGuarded([this, Handler] { (this->*Handler)(); }); });
    return Item;
  };
  File1 = AddMenu("File1", QT_TR_NOOP("Screenshot"));
  mmOpenFF = AddItem(File1, "mmOpenFF", QT_TR_NOOP("Open from file..."), &TfmMain::mmOpenFFClick);
  mmCopyCB = AddItem(File1, "mmCopyCB", QT_TR_NOOP("Copy from clipboard"), &TfmMain::mmCopyCBClick);
  View1 = AddMenu("View1", QT_TR_NOOP("View"));
  estsearch1 =
      AddItem(View1, "estsearch1", QT_TR_NOOP("Show text window"), &TfmMain::estsearch1Click);
  Showimagewindow1 = AddItem(View1, "Showimagewindow1", QT_TR_NOOP("Show image window"),
                             &TfmMain::Showimagewindow1Click);
  Showsearchrectwindow1 =
      AddItem(View1, "Showsearchrectwindow1", QT_TR_NOOP("Show search rect window"),
              &TfmMain::Showsearchrectwindow1Click);

  FormCreate();
}

TfmMain::~TfmMain() {
  // Nothing may reach this window through the frame while its children go.
  MdiArea->disconnect(this);
  FormDestroy();
}

TfmChild* TfmMain::ActiveChild() const {
  // The current sub window stays current while a tool window has the focus, as the tools
  // need; activeSubWindow() is null whenever this window is not the active one.
  QMdiSubWindow* Sub = MdiArea->currentSubWindow();
  return Sub ? qobject_cast<TfmChild*>(Sub->widget()) : nullptr;
}

int TfmMain::ChildCount() const {
  return static_cast<int>(MdiArea->subWindowList().size());
}

void TfmMain::RegisterTools(QWidget* TextTool, QWidget* ImageTool, QWidget* RectTool) {
  FTextTool = TextTool;
  FImageTool = ImageTool;
  FRectTool = RectTool;
}

TfmChild* TfmMain::NewChild() {
  auto* Child = new TfmChild;
  // The tools connect before the window is activated: activation already reaches them.
  emit ChildAdded(Child);
  QMdiSubWindow* Sub = MdiArea->addSubWindow(Child);
  Sub->setAttribute(Qt::WA_DeleteOnClose);
  Sub->setWindowIcon(platform::AppIcon());
  Sub->resize(ChildWidth, ChildHeight);
  PlaceNewChild(Sub);
  Sub->show();
  // Activation must reach the new window before it is loaded, also when the frame is not the
  // active window and Qt does not activate the sub window itself.
  if (MdiArea->currentSubWindow() != Sub) MdiArea->setActiveSubWindow(Sub);
  if (FLastActivated != Child) ChildActivated(Sub);
  return Child;
}

void TfmMain::PlaceNewChild(QMdiSubWindow* Sub) {
  // Cascade: each new window one title bar lower and to the right, back to the corner when it
  // would leave the frame.
  const int Step = Sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, Sub) +
                   Sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, Sub);
  const QSize Area = MdiArea->viewport()->size();
  QPoint Position(FCascade * Step, FCascade * Step);
  if (FCascade > 0 && (Position.x() + Sub->width() > Area.width() ||
                       Position.y() + Sub->height() > Area.height())) {
    FCascade = 0;
    Position = QPoint(0, 0);
  }
  ++FCascade;
  Sub->move(Position);
}

void TfmMain::ChildActivated(QMdiSubWindow* Sub) {
  // Only a change of the active screenshot window counts, not the frame regaining the focus.
  if (!Sub) return;
  auto* Child = qobject_cast<TfmChild*>(Sub->widget());
  if (!Child || Child == FLastActivated) return;
  FLastActivated = Child;
  RunGuarded([Child] { Child->FormActivate(); });
}

void TfmMain::FormCreate() {
  FShotCounter = 1;
  FHotKeys = platform::THotKeys::Create();
  FHotKeys->WatchDesktopShortcuts([this](bool Bound) {
    if (!lbCaptureCommand) {
      lbCaptureCommand = new QLabel(tr(CaptureCommandHint), this);
      lbCaptureCommand->setObjectName(QStringLiteral("lbCaptureCommand"));
      lbCaptureCommand->setAccessibleName(tr("Capture command"));
      lbCaptureCommand->setTextInteractionFlags(Qt::TextSelectableByMouse);
      statusBar()->addPermanentWidget(lbCaptureCommand, 1);
    }
    lbCaptureCommand->setVisible(!Bound);
    // The desktop's shortcut stands in for a hot key X11 could not give.
    if (Bound && !FHotKeyRegistered) {
      FHotKeyRegistered = true;
      if (statusBar()->currentMessage() == FHotKeyMessage) statusBar()->clearMessage();
    }
  });
  FHotKeyRegistered = FHotKeys->Register(1, Qt::ShiftModifier, Qt::Key_F9, [this](int Id) {
    RunGuarded([this, Id] { WMHotKey(Id); });
  });
  if (!FHotKeyRegistered) ShowHotKeyUnavailable();
}

void TfmMain::ShowHotKeyUnavailable() {
  // The caption keeps its designed text; the status bar tells what is missing.
  FHotKeyMessage = platform::UseX11Backends()
                       ? tr("Shift+F9 is not available: another program holds it. "
                            "Use Screenshot > Copy from clipboard instead.")
                       : tr("Shift+F9 is not available: the hot key needs an X11 "
                            "session.");
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->setAccessibleName(tr("Status bar"));
  statusBar()->showMessage(FHotKeyMessage);
}

void TfmMain::ShowHotKeyNote() {
  // Once per run, on a display where someone looks; it waits for no answer.
  static bool Shown = false;
  if (FHotKeyRegistered || Shown || !platform::IsX11()) return;
  Shown = true;
  auto* Note = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(),
                               FHotKeyMessage, QMessageBox::Ok, this);
  Note->setObjectName(QStringLiteral("HotKeyNote"));
  Note->setAccessibleName(tr("Hot key not available"));
  Note->setAttribute(Qt::WA_DeleteOnClose);
  Note->setModal(false);
  Note->show();
}

QString TfmMain::StartupFile() {
  return QDir::homePath() + QStringLiteral("/1a.bmp");
}

void TfmMain::FormShow() {
  const QString Path = StartupFile();
  // A link that leads nowhere (or round in a loop) is reported with its reason, not passed over.
  const QFileInfo Startup(Path);
  if (Startup.exists() || Startup.isSymLink()) NewChild()->LoadFromFile(Path);
  RestoreToolPositions();
  ShowHotKeyNote();
}

bool TfmMain::FormClose() {
  // A failed write keeps the window open once, so the user can mend it and close again; a
  // second close in a row ends the program without the positions, never trapping the user.
  const bool SecondTry = FCloseRefused;
  FCloseRefused = !SaveToolPositions(!SecondTry) && !SecondTry;
  return !FCloseRefused;
}

void TfmMain::FormDestroy() {
  if (FHotKeys) FHotKeys->Unregister(1);
  FHotKeys.reset();
}

void TfmMain::mmOpenFFClick() {
  const std::optional<QString> Path = platform::OpenFileDialog(this, platform::PictureFilter());
  if (!Path) return;
  NewChild()->LoadFromFile(QFileInfo(*Path).absoluteFilePath());
}

void TfmMain::mmCopyCBClick() {
  TfmChild* Child = NewChild();
  // The number is used up whether or not the clipboard held a bitmap.
  const int Number = FShotCounter++;
  Child->LoadFromClipboard(Number);
  // X11 on a Wayland desktop reads what no X11 program covers as black: no picture to pass off.
  if (platform::IsWaylandSession() && !Child->Screenshot().Empty() &&
      platform::AllBlack(Child->Screenshot().Image()))
    statusBar()->showMessage(tr(AllBlackNote));
}

void TfmMain::estsearch1Click() {
  ShowTool(FTextTool);
}

void TfmMain::Showimagewindow1Click() {
  ShowTool(FImageTool);
}

void TfmMain::Showsearchrectwindow1Click() {
  ShowTool(FRectTool);
}

void TfmMain::WMHotKey(int WParam) {
  if (WParam != 1) return;
  CaptureNow({});
}

void TfmMain::CaptureNow(TCaptureDone Done) {
  // One capture at a time; a request that comes meanwhile is served next.
  if (FCapturing) {
    FQueuedCaptures.push_back(std::move(Done));
    return;
  }
  FCapturing = true;
  RunWithOwnWindowsHidden([this, Done] {
    struct TNext {
      TfmMain* Main;
      ~TNext() {
        Main->FCapturing = false;
        if (Main->FQueuedCaptures.empty()) return;
        QTimer::singleShot(0, Main, [Main = Main] {
          if (Main->FQueuedCaptures.empty()) return;
          TCaptureDone Next = std::move(Main->FQueuedCaptures.front());
          Main->FQueuedCaptures.pop_front();
          RunGuarded([&] { Main->CaptureNow(std::move(Next)); });
        });
      }
    } Next{this};
    QString Outcome;
    try {
      const funcs::TCaptureResult Got = funcs::CopyActiveWindowToClipboard();
      const int Before = ChildCount();
      mmCopyCBClick();
      if (Got.OnlyX11Windows)
        statusBar()->showMessage(tr(OnlyX11Note));
      else if (!Got.WindowKnown && platform::UsePortalBackends())
        statusBar()->showMessage(tr(WholeScreenNote));
      // A failed load has its message shown and leaves an empty window.
      TfmChild* Child = ActiveChild();
      Outcome = Child && ChildCount() > Before && !Child->Screenshot().Empty()
                    ? QStringLiteral("ok ") + Child->windowTitle()
                    : QStringLiteral("error ") + TfmChild::tr("There are no bitmaps in clipboard.");
    } catch (const std::exception& E) {
      Outcome = QStringLiteral("error ") + QString::fromUtf8(E.what());
      if (Done) Done(Outcome);
      throw;
    }
    if (Done) Done(Outcome);
  });
}

void TfmMain::RunWithOwnWindowsHidden(std::function<void()> Step) {
  // The portal reads the whole screen as the desktop shows it, this program's windows included.
  std::vector<QPointer<QWidget>> Hidden;
  if (platform::UsePortalBackends())
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->isVisible() && !(W->windowType() == Qt::Popup || W->windowType() == Qt::ToolTip)) {
        Hidden.emplace_back(W);
        W->hide();
      }
  if (Hidden.empty()) {
    Step();
    return;
  }
  QTimer::singleShot(HideDelayMs, this, [this, Hidden, Step] {
    RunGuarded(Step);
    // The main window first, so that the tools come back above it.
    for (const QPointer<QWidget>& W : Hidden)
      if (W == this) show();
    for (const QPointer<QWidget>& W : Hidden)
      if (W && W != this) W->show();
  });
}

bool TfmMain::event(QEvent* Event) {
  // Moving over a menu item clears the status bar; the missing hot key stays said.
  if (Event->type() == QEvent::StatusTip && !FHotKeyMessage.isEmpty() &&
      static_cast<QStatusTipEvent*>(Event)->tip().isEmpty()) {
    statusBar()->showMessage(FHotKeyMessage);
    return true;
  }
  return QMainWindow::event(Event);
}

void TfmMain::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (FShown) return;
  FShown = true;
  RunGuarded([this] { FormShow(); });
}

void TfmMain::closeEvent(QCloseEvent* Event) {
  bool Close = false;
  RunGuarded([&] { Close = FormClose(); });
  if (!Close) {
    Event->ignore();
    return;
  }
  Event->accept();
  emit Closed();
}
