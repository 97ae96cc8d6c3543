// The main window: an MDI frame holding the screenshot windows, the hot key and the menu. The
// tool windows are made and registered by the layer above, which knows them.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QShortcut;
class QSettings;
class TfmChild;
class TWorkbenchStatus;

namespace platform {
class THotKeys;
}

class TfmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfmMain(QWidget* Parent = nullptr);
  ~TfmMain() override;

  // The active screenshot window, or none; the number of screenshot windows.
  TfmChild* ActiveChild() const;
  int ChildCount() const;
  // A new screenshot window, shown and active.
  TfmChild* NewChild();
  // The tool windows that the View menu shows and whose positions are kept between runs.
  void RegisterTools(QWidget* TextTool, QWidget* ImageTool, QWidget* RectTool);

  void FormCreate();
  void FormShow();
  bool FormClose(); // false: the window stays open (only after a failed save, once)
  void FormDestroy();
  void mmOpenFFClick();
  void mmCopyCBClick();
  void estsearch1Click();
  void Showimagewindow1Click();
  void Showsearchrectwindow1Click();
  void WMHotKey(int WParam);
  void mmSaveAsClick();
  void mmCloseClick();

  // Windows that a capture hides, besides the registered tools (the magnifier).
  void AddCaptureHidden(QWidget* Window);

  // A Find on the active screenshot ended with this result text.
  void ShowFindResult(const std::string& ResultText);
  TWorkbenchStatus* Status() const { return FStatus; }
  // Opens picture files as new screenshot windows, as "Open from file..." does.
  void OpenFiles(const QStringList& Paths);

  // Captures as Shift+F9 does; Done (if any) gets "ok TITLE" with the screenshot window's
  // title, or "error MESSAGE". Runs at once, or after the program's windows are out of the
  // picture where the capture sees them (the portal's whole screen).
  using TCaptureDone = std::function<void(const QString& Outcome)>;
  void CaptureNow(TCaptureDone Done);
  // Hides this program's windows where a capture would see them (the portal's whole screen: all
  // of them; X11: the tools that stay on top), waits until they are off the screen, runs Step,
  // shows them again and brings the main window to the front; else runs Step at once.
  void RunWithOwnWindowsHidden(std::function<void()> Step);
  // True while a capture runs or waits for the windows to go.
  bool Capturing() const { return FCapturing; }

  // The start-up file ($HOME/1a.bmp) and the counter, for tests.
  static QString StartupFile();
  int ShotCounter() const { return FShotCounter; }
  // Whether Shift+F9 is ours; when not, the status bar says so (HotKeyMessage).
  bool HotKeyRegistered() const { return FHotKeyRegistered; }
  QString HotKeyMessage() const { return FHotKeyMessage; }

  QMdiArea* MdiArea = nullptr;
  QMenu* File1 = nullptr;
  QMenu* View1 = nullptr;
  QAction* mmOpenFF = nullptr;
  QAction* mmCopyCB = nullptr;
  QAction* estsearch1 = nullptr;
  QAction* Showimagewindow1 = nullptr;
  QAction* Showsearchrectwindow1 = nullptr;
  QAction* mmSaveAs = nullptr;
  QAction* mmZoomIn = nullptr;
  QAction* mmZoomOut = nullptr;
  QAction* mmZoomReset = nullptr;
  QMenu* Window1 = nullptr;
  QAction* mmTile = nullptr;
  QAction* mmCascade = nullptr;
  QAction* mmClose = nullptr;
  // Keys for the designed menu items, which carry no shortcut of their own.
  QShortcut* scOpen = nullptr;
  QShortcut* scPaste = nullptr;
  // Shown in the status bar where Shift+F9 is no global key (a Wayland desktop without the
  // GlobalShortcuts portal): the capture command is the way.
  QLabel* lbCaptureCommand = nullptr;

signals:
  // The main window has closed: the program ends.
  void Closed();
  // A new screenshot window, before it is shown, activated and loaded.
  void ChildAdded(TfmChild* Child);

protected:
  bool event(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

private:
  // Saved tool positions (workspace/ToolPositions.cpp). Save returns false on a failed write,
  // shown in an error box when Report is set.
  bool SaveToolPositions(bool Report = true);
  void RestoreToolPositions();
  void ApplyToolPositions(QSettings& Settings); // until the first missing or bad value

  void ChildActivated(QMdiSubWindow* Sub); // the active child's FormActivate
  void PlaceNewChild(QMdiSubWindow* Sub);
  void FillWindowMenu();
  void ZoomActive(int Step); // +1 in, -1 out, 0 actual size
  void ShowHotKeyUnavailable();
  void ShowHotKeyNote();

  int FShotCounter = 1;
  int FCascade = 0;
  QPointer<TfmChild> FLastActivated;
  bool FShown = false;
  bool FCapturing = false;
  std::deque<TCaptureDone> FQueuedCaptures;
  bool FCloseRefused = false; // the last close was refused for a failed save
  TWorkbenchStatus* FStatus = nullptr;
  std::vector<QPointer<QWidget>> FCaptureHidden;
  std::vector<QAction*> FWindowItems; // owned by Window1
  std::unique_ptr<platform::THotKeys> FHotKeys;
  bool FHotKeyRegistered = false;
  QString FHotKeyMessage;
  QPointer<QWidget> FTextTool;
  QPointer<QWidget> FImageTool;
  QPointer<QWidget> FRectTool;
};
