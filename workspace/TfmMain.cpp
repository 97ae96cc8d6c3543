#include "TfmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <exception>
#include <stdexcept>
#include <vector>

#include "TApplication.h"
#include "TfmChild.h"
#include "WorkbenchStatus.h"
#include "appicon.h"
#include "capture.h"
#include "dialogs.h"
#include "funcs.h"
#include "hotkey.h"
#include "picture_file.h"
#include "x11.h"

namespace {

// The designed outer size of a new screenshot window.
constexpr int ChildWidth = 182;
constexpr int ChildHeight = 189;

// How long the windows below the hidden tools get to repaint before the screen is read.
constexpr int RepaintWaitMs = 150;

// A copy of the screenshot: PNG when the name ends in .png, else a BMP (".bmp" added when the
// name has no such ending), written whole or not at all.
void SaveScreenshot(const platform::TBitmap& Shot, const QString& Chosen) {
  if (Chosen.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
    platform::WritePictureFile(Shot, Chosen, platform::TPictureFormat::Png);
    return;
  }
  QString Name = Chosen;
  if (!Name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) Name += QLatin1String(".bmp");
  platform::WritePictureFile(Shot, Name, platform::TPictureFormat::Bmp);
}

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

  // Beyond the designed menu: these items carry their keys themselves.
  const auto AddKeyed = [&](QMenu* Menu, const char* Name, const char* Caption,
                            QList<QKeySequence> Keys, std::function<void()> Handler) {
    QAction* Item = Menu->addAction(tr(Caption));
    Item->setObjectName(QString::fromLatin1(Name));
    Item->setShortcuts(Keys);
    connect(Item, &QAction::triggered, this, [Handler] { RunGuarded(Handler); });
    return Item;
  };
  mmSaveAs = AddKeyed(File1, "mmSaveAs", QT_TR_NOOP("Save screenshot as..."), {},
                      [this] { mmSaveAsClick(); });
  View1->addSeparator();
  mmZoomIn =
      AddKeyed(View1, "mmZoomIn", QT_TR_NOOP("Zoom in"),
               {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
               [this] { ZoomActive(1); });
  mmZoomOut = AddKeyed(View1, "mmZoomOut", QT_TR_NOOP("Zoom out"),
                       {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { ZoomActive(-1); });
  mmZoomReset = AddKeyed(View1, "mmZoomReset", QT_TR_NOOP("Actual size"),
                         {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { ZoomActive(0); });
  Window1 = AddMenu("Window1", QT_TR_NOOP("Window"));
  connect(Window1, &QMenu::aboutToShow, this, &TfmMain::FillWindowMenu);
  FillWindowMenu();

  const auto AddKey = [this](const char* Name, QKeySequence Key, QAction* Item) {
    auto* Shortcut = new QShortcut(Key, this);
    Shortcut->setObjectName(QString::fromLatin1(Name));
    connect(Shortcut, &QShortcut::activated, Item, &QAction::trigger);
    return Shortcut;
  };
  scOpen = AddKey("scOpen", QKeySequence(Qt::CTRL | Qt::Key_O), mmOpenFF);
  scPaste = AddKey("scPaste", QKeySequence(Qt::CTRL | Qt::Key_V), mmCopyCB);

  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->setAccessibleName(tr("Status bar"));
  FStatus = new TWorkbenchStatus(statusBar());
  setAcceptDrops(true);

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
  FStatus->Watch(Child);
  QMdiSubWindow* Sub = MdiArea->addSubWindow(Child);
  Sub->setAttribute(Qt::WA_DeleteOnClose);
  // Ctrl+W is the Window menu's Close, for whichever window is active; the frame's own menu
  // claiming it too would make the key ambiguous, and neither would run.
  if (QMenu* System = Sub->systemMenu())
    for (QAction* Item : System->actions())
      if (Item->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W))) Item->setShortcuts({});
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
  FStatus->ShowActive(Child);
}

void TfmMain::FillWindowMenu() {
  // Qt's MDI idiom: the arrangements, then one checkable entry per screenshot window, made
  // afresh each time the menu opens.
  if (!mmTile) {
    const auto Add = [this](const char* Name, const char* Caption, std::function<void()> Handler) {
      QAction* Item = Window1->addAction(tr(Caption));
      Item->setObjectName(QString::fromLatin1(Name));
      connect(Item, &QAction::triggered, this, [Handler] { RunGuarded(Handler); });
      return Item;
    };
    mmTile = Add("mmTile", QT_TR_NOOP("Tile"), [this] { MdiArea->tileSubWindows(); });
    mmCascade = Add("mmCascade", QT_TR_NOOP("Cascade"), [this] { MdiArea->cascadeSubWindows(); });
    mmClose = Add("mmClose", QT_TR_NOOP("Close"), [this] { mmCloseClick(); });
    mmClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    Window1->addSeparator();
  }
  for (QAction* Old : FWindowItems)
    delete Old;
  FWindowItems.clear();
  int Number = 0;
  for (QMdiSubWindow* Sub : MdiArea->subWindowList()) {
    ++Number;
    QAction* Item = Window1->addAction(QStringLiteral("%1 %2").arg(Number).arg(Sub->windowTitle()));
    Item->setObjectName(QStringLiteral("mmWindow%1").arg(Number));
    Item->setCheckable(true);
    Item->setChecked(Sub == MdiArea->currentSubWindow());
    QPointer<QMdiSubWindow> Target = Sub;
    connect(Item, &QAction::triggered, this, [this, Target] {
      if (Target) MdiArea->setActiveSubWindow(Target);
    });
    FWindowItems.push_back(Item);
  }
}

void TfmMain::ZoomActive(int Step) {
  TfmChild* Child = ActiveChild();
  if (!Child) return;
  if (Step > 0)
    Child->ZoomIn();
  else if (Step < 0)
    Child->ZoomOut();
  else
    Child->SetZoom(1);
}

void TfmMain::mmCloseClick() {
  if (QMdiSubWindow* Sub = MdiArea->currentSubWindow()) Sub->close();
}

void TfmMain::mmSaveAsClick() {
  TfmChild* Child = ActiveChild();
  if (!Child || Child->Screenshot().Empty()) return;
  const std::optional<QString> Chosen =
      platform::SaveFileDialog(this, tr("Bitmaps (*.bmp);;PNG pictures (*.png)"));
  if (!Chosen) return;
  SaveScreenshot(Child->Screenshot(), *Chosen);
}

void TfmMain::ShowFindResult(const std::string& ResultText) {
  FStatus->ShowResult(ResultText);
}

void TfmMain::OpenFiles(const QStringList& Paths) {
  for (const QString& Path : Paths)
    RunGuarded([&] {
      platform::NoteDialogFolder(Path);
      NewChild()->LoadFromFile(QFileInfo(Path).absoluteFilePath());
    });
}

void TfmMain::dragEnterEvent(QDragEnterEvent* Event) {
  const QList<QUrl> Urls = Event->mimeData()->urls();
  for (const QUrl& Url : Urls)
    if (Url.isLocalFile()) {
      Event->acceptProposedAction();
      return;
    }
  QMainWindow::dragEnterEvent(Event);
}

void TfmMain::dropEvent(QDropEvent* Event) {
  QStringList Paths;
  for (const QUrl& Url : Event->mimeData()->urls())
    if (Url.isLocalFile()) Paths << Url.toLocalFile();
  if (Paths.isEmpty()) return QMainWindow::dropEvent(Event);
  Event->acceptProposedAction();
  // After the drop has ended: an error box must not run inside the drag's own loop.
  QTimer::singleShot(0, this, [this, Paths] { OpenFiles(Paths); });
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
      // The new screenshot comes into view.
      if (isMinimized()) showNormal();
      raise();
      activateWindow();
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

void TfmMain::AddCaptureHidden(QWidget* Window) {
  FCaptureHidden.emplace_back(Window);
}

void TfmMain::RunWithOwnWindowsHidden(std::function<void()> Step) {
  std::vector<QPointer<QWidget>> Hidden;
  const bool Portal = platform::UsePortalBackends();
  if (Portal) {
    // The portal reads the whole screen as the desktop shows it, this program's windows
    // included.
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->isVisible() && !(W->windowType() == Qt::Popup || W->windowType() == Qt::ToolTip))
        Hidden.emplace_back(W);
  } else if (platform::UseX11Backends()) {
    // The tools stay on top of every window: a copy of the screen would show them. The one the
    // user works in (when it is in front) is what gets captured, so it stays.
    std::vector<QPointer<QWidget>> Candidates{FTextTool, FImageTool, FRectTool};
    Candidates.insert(Candidates.end(), FCaptureHidden.begin(), FCaptureHidden.end());
    for (const QPointer<QWidget>& W : Candidates)
      if (W && W->isVisible() && W != QApplication::activeWindow()) Hidden.push_back(W);
  }
  for (const QPointer<QWidget>& W : Hidden)
    W->hide();
  if (Hidden.empty()) {
    Step();
    return;
  }
  // Let the unmaps reach the server, then give the compositor and the windows below time to
  // repaint.
  QApplication::processEvents();
  platform::SyncWithServer();
  QTimer::singleShot(Portal ? HideDelayMs : RepaintWaitMs, this, [this, Hidden, Step] {
    RunGuarded(Step);
    // The main window first, so that the tools come back above it.
    for (const QPointer<QWidget>& W : Hidden)
      if (W == this) show();
    for (const QPointer<QWidget>& W : Hidden)
      if (W && W != this) W->show();
    // The main window stays the active one: the tools come back without the focus.
    raise();
    activateWindow();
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
