// The main window: start-up, menu, numbering of clipboard screenshots, the hot key message,
// errors shown by the application object, closing.
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <stdexcept>

#include "TfmImageSearch.h"
#include "TfmSearchRect.h"
#include "TfmShowText.h"
#include "TfmTextSearch.h"
#include "forms_fixture.h"

using namespace formstest;

namespace {

class MainWindowTest : public FormsTest {};

// subWindowList() gives the windows in the order they were created, so the captions can be
// compared with the order of the actions.
QStringList Captions() {
  QStringList Result;
  for (QMdiSubWindow* S : fmMain->MdiArea->subWindowList())
    Result << S->windowTitle();
  return Result;
}

void PutPictureOnClipboard(const QImage& Picture) {
  QApplication::clipboard()->setImage(Picture);
}

TEST_F(MainWindowTest, WindowsAreCreatedNamedAndShownAsAtStartUp) {
  Start();
  ASSERT_NE(fmMain, nullptr);
  EXPECT_EQ(fmMain->objectName(), "fmMain");
  EXPECT_EQ(fmMain->windowTitle(), "Brevant Tool (Copy active window - Shift-F9)");
  EXPECT_EQ(fmMain->centralWidget(), fmMain->MdiArea);
  EXPECT_EQ(fmMain->ChildCount(), 0);
  EXPECT_EQ(fmMain->ActiveChild(), nullptr);
  // The counter holds the number the next clipboard screenshot gets, not how many were taken so
  // far.
  EXPECT_EQ(fmMain->ShotCounter(), 1);
  for (QWidget* Tool : {static_cast<QWidget*>(fmTextSearch), static_cast<QWidget*>(fmImageSearch),
                        static_cast<QWidget*>(fmSearchRect)}) {
    ASSERT_NE(Tool, nullptr);
    EXPECT_TRUE(Tool->isVisible()) << Tool->objectName().toStdString();
    // The tools belong to the main window as children, yet are windows of their own and not panes
    // inside it.
    EXPECT_TRUE(Tool->isWindow()) << Tool->objectName().toStdString();
    EXPECT_EQ(Tool->parent(), fmMain);
  }
  ASSERT_NE(fmShowText, nullptr);
  // The text window exists from the start but stays hidden, unlike the three tools above.
  EXPECT_FALSE(fmShowText->isVisible());
  EXPECT_TRUE(fmShowText->isWindow());
}

TEST_F(MainWindowTest, MenuHasItsCaptionsAndNoShortcuts) {
  Start();
  struct Row {
    QAction* Item;
    const char* Name;
    const char* Caption;
  };
  const Row Rows[] = {
      {fmMain->File1->menuAction(), "File1", "Screenshot"},
      {fmMain->mmOpenFF, "mmOpenFF", "Open from file..."},
      {fmMain->mmCopyCB, "mmCopyCB", "Copy from clipboard"},
      {fmMain->View1->menuAction(), "View1", "View"},
      {fmMain->estsearch1, "estsearch1", "Show text window"},
      {fmMain->Showimagewindow1, "Showimagewindow1", "Show image window"},
      {fmMain->Showsearchrectwindow1, "Showsearchrectwindow1", "Show search rect window"},
  };
  for (const Row& R : Rows) {
    ASSERT_NE(R.Item, nullptr) << R.Name;
    EXPECT_EQ(R.Item->objectName(), R.Name);
    EXPECT_EQ(R.Item->text(), R.Caption);
    EXPECT_TRUE(R.Item->shortcut().isEmpty()) << R.Name;
  }
  // The designed menus and items come first, in their order; the workbench's own follow them.
  const auto StartsWith = [](const QList<QAction*>& Actions, const QList<QAction*>& Designed) {
    // mid() returns what there is if the list is shorter than the design, so a missing item gives
    // false and not an access past the end.
    return Actions.mid(0, Designed.size()) == Designed;
  };
  EXPECT_TRUE(StartsWith(fmMain->menuBar()->actions(),
                         {fmMain->File1->menuAction(), fmMain->View1->menuAction()}));
  EXPECT_TRUE(StartsWith(fmMain->File1->actions(), {fmMain->mmOpenFF, fmMain->mmCopyCB}));
  EXPECT_TRUE(StartsWith(fmMain->View1->actions(), {fmMain->estsearch1, fmMain->Showimagewindow1,
                                                    fmMain->Showsearchrectwindow1}));
}

// A number is taken whether or not the load succeeds. The three copies take 1, 2 and 3; the second
// finds no picture, so its window keeps the designed caption, and the counter ends at 4.
TEST_F(MainWindowTest, AFailedClipboardLoadUsesUpItsNumber) {
  Start();
  PutPictureOnClipboard(PlainPicture(50, 40));
  fmMain->mmCopyCB->trigger();
  // Setting text replaces the whole content of the clipboard, so the picture from before is gone.
  QApplication::clipboard()->setText(QStringLiteral("no picture"));
  fmMain->mmCopyCB->trigger();
  PutPictureOnClipboard(PlainPicture(60, 30));
  fmMain->mmCopyCB->trigger();
  EXPECT_EQ(Captions(), (QStringList{"ScreenShot 1", "Caption", "ScreenShot 3"}));
  EXPECT_EQ(Messages, QStringList{"There are no bitmaps in clipboard."});
  EXPECT_TRUE(Errors.isEmpty());
  EXPECT_EQ(fmMain->ShotCounter(), 4);
  EXPECT_EQ(fmMain->ActiveChild()->Screenshot().Width(), 60);
}

TEST_F(MainWindowTest, AFileOpensCaptionedWithItsFullPathAndKeepsTheNumbering) {
  Start();
  const QString Path = WriteBmp(QStringLiteral("picture.bmp"), PlainPicture(400, 300));
  OpenAnswer = Path;
  fmMain->mmOpenFF->trigger();
  ASSERT_EQ(fmMain->ChildCount(), 1);
  TfmChild* W = fmMain->ActiveChild();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(Sub(W)->windowTitle(), Path);
  // The window adds 12 to the width and 33 to the height of the 400 x 300 picture.
  EXPECT_EQ(Sub(W)->size(), QSize(412, 333));
  EXPECT_EQ(Filters.size(), 1);
  EXPECT_TRUE(Filters.value(0).contains("*.bmp"));
  // A file is captioned with its path and takes no number, so the clipboard copy below is still
  // ScreenShot 1.
  EXPECT_EQ(fmMain->ShotCounter(), 1);

  PutPictureOnClipboard(PlainPicture(20, 20));
  fmMain->mmCopyCB->trigger();
  EXPECT_EQ(fmMain->ActiveChild()->windowTitle(), "ScreenShot 1");
}

TEST_F(MainWindowTest, CancelledOpenDialogDoesNothing) {
  Start();
  // An answer without a value stands for a cancelled dialog.
  OpenAnswer.reset();
  fmMain->mmOpenFF->trigger();
  EXPECT_EQ(fmMain->ChildCount(), 0);
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(MainWindowTest, AFileThatIsNoBitmapShowsTheReadersErrorAndLeavesAnEmptyWindow) {
  Start();
  const QString Path = Home.filePath(QStringLiteral("not-a-bitmap.bmp"));
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write("GIF89a this is no bitmap at all");
  F.close();
  std::string ReaderError;
  // Loading the same file directly gives the reader's own message, so the test depends not on its
  // wording but on its reaching the user unchanged.
  try {
    platform::TBitmap B;
    B.LoadFromFile(Path.toStdString());
  } catch (const std::exception& E) {
    ReaderError = E.what();
  }
  ASSERT_FALSE(ReaderError.empty());

  OpenAnswer = Path;
  fmMain->mmOpenFF->trigger();
  EXPECT_EQ(Errors, QStringList{QString::fromStdString(ReaderError)});
  // The failed read does not take its window away: it stays open with the designed caption and
  // empty bitmaps.
  ASSERT_EQ(fmMain->ChildCount(), 1);
  TfmChild* W = fmMain->ActiveChild();
  EXPECT_EQ(W->windowTitle(), "Caption");
  EXPECT_TRUE(W->Screenshot().Empty());
  EXPECT_TRUE(W->Pattern().Empty());
}

// Ids 2 and 0 must neither open a window nor use up a number, although a picture is waiting on the
// clipboard.
TEST_F(MainWindowTest, AHotKeyMessageOtherThanOneIsIgnored) {
  Start();
  PutPictureOnClipboard(PlainPicture(30, 30));
  fmMain->WMHotKey(2);
  fmMain->WMHotKey(0);
  EXPECT_EQ(fmMain->ChildCount(), 0);
  EXPECT_EQ(fmMain->ShotCounter(), 1);
}

TEST_F(MainWindowTest, TheHotKeyDoesWhatCopyFromClipboardDoes) {
  Start();
  fmMain->WMHotKey(1);
  ASSERT_EQ(fmMain->ChildCount(), 1);
  // This holds for both branches below, since a failed load uses up its number as well.
  EXPECT_EQ(fmMain->ShotCounter(), 2);
  // The new window shows what the capture put on the clipboard (offscreen there may be no
  // screen to copy).
  TfmChild* W = fmMain->ActiveChild();
  const QImage Clip = QApplication::clipboard()->image();
  if (Clip.isNull()) {
    EXPECT_EQ(Messages, QStringList{"There are no bitmaps in clipboard."});
    EXPECT_EQ(W->windowTitle(), "Caption");
  } else {
    EXPECT_EQ(W->windowTitle(), "ScreenShot 1");
    EXPECT_EQ(W->Screenshot().Image().size(), Clip.size());
  }
}

TEST_F(MainWindowTest, TheStartUpFileOpensWhenItExists) {
  // The file has to be there before Start(), because it is opened at the first show of the main
  // window.
  const QString Path = WriteBmp(QStringLiteral("1a.bmp"), PlainPicture(120, 80));
  EXPECT_EQ(TfmMain::StartupFile(), Path);
  Start();
  ASSERT_EQ(fmMain->ChildCount(), 1);
  EXPECT_EQ(fmMain->ActiveChild()->windowTitle(), Path);
  EXPECT_EQ(fmMain->ActiveChild()->Screenshot().Width(), 120);
  EXPECT_EQ(fmMain->ShotCounter(), 1);
  // Only the first show opens it.
  fmMain->hide();
  fmMain->show();
  EXPECT_EQ(fmMain->ChildCount(), 1);
}

TEST_F(MainWindowTest, WithoutTheStartUpFileNoWindowOpens) {
  Start();
  EXPECT_EQ(fmMain->ChildCount(), 0);
  EXPECT_TRUE(Errors.isEmpty());
}

// Positions of a previous run; the rectangle tool goes to 50, 60 when they are restored.
void WriteSavedPositions() {
  // The destructor writes the values out when this function returns, so it has to be called before
  // Start(). Format, scope and organisation name must be the ones the program reads, or the
  // positions are not found.
  QSettings S(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon"));
  const char* Names[] = {"TextToolX", "TextToolY", "ImageToolX", "ImageToolY"};
  for (const char* N : Names)
    S.setValue(N, 10);
  S.setValue("RectToolX", 50);
  S.setValue("RectToolY", 60);
}

TEST_F(MainWindowTest, SavedPositionsAreRestoredAfterTheStartUpFile) {
  WriteSavedPositions();
  WriteBmp(QStringLiteral("1a.bmp"), PlainPicture(30, 30));
  Start();
  EXPECT_EQ(fmSearchRect->pos(), QPoint(50, 60));
}

TEST_F(MainWindowTest, AnUnreadableStartUpFileEndsStartUpBeforeThePositionsAreRestored) {
  WriteSavedPositions();
  QFile F(Home.filePath(QStringLiteral("1a.bmp")));
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  // The text starts with the BMP signature but has no usable header after it, so the reader fails.
  F.write("BM broken");
  F.close();
  Start();
  EXPECT_EQ(Errors.size(), 1);
  ASSERT_EQ(fmMain->ChildCount(), 1);
  EXPECT_EQ(fmMain->ActiveChild()->windowTitle(), "Caption");
  // The error ended start-up early: the tool is still at 392, 326 and not at the saved 50, 60.
  EXPECT_EQ(fmSearchRect->pos(), QPoint(392, 326));
  // The program goes on: the next action works.
  PutPictureOnClipboard(PlainPicture(10, 10));
  fmMain->mmCopyCB->trigger();
  // The number is still 1, since the failed start-up file took none.
  EXPECT_EQ(fmMain->ActiveChild()->windowTitle(), "ScreenShot 1");
}

TEST_F(MainWindowTest, ViewItemsShowTheHiddenTools) {
  Start();
  const std::pair<QAction*, QWidget*> Rows[] = {
      {fmMain->estsearch1, fmTextSearch},
      {fmMain->Showimagewindow1, fmImageSearch},
      {fmMain->Showsearchrectwindow1, fmSearchRect},
  };
  for (const auto& [Item, Tool] : Rows) {
    // Closing must only hide a tool: the menu item shows the same object again, and the pointer to
    // it is used right after.
    Tool->close();
    ASSERT_FALSE(Tool->isVisible()) << Tool->objectName().toStdString();
    Item->trigger();
    EXPECT_TRUE(Tool->isVisible()) << Tool->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, ClosingSavesThePositionsAndEndsTheProgram) {
  Start();
  // The spy has to be connected before close(), or it would miss the signal.
  QSignalSpy Closed(fmMain, &TfmMain::Closed);
  fmSearchRect->move(77, 88);
  EXPECT_TRUE(fmMain->close());
  EXPECT_EQ(Closed.count(), 1);
  // A fresh settings object reads back what the closing window stored under the same names.
  QSettings S(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon"));
  EXPECT_EQ(S.value("RectToolX").toInt(), 77);
  EXPECT_EQ(S.value("RectToolY").toInt(), 88);
}

TEST_F(MainWindowTest, ClosingScreenshotWindowsLeavesTheOthersToTheTools) {
  Start();
  PutPictureOnClipboard(PlainPicture(30, 30));
  fmMain->mmCopyCB->trigger();
  TfmChild* First = fmMain->ActiveChild();
  fmMain->mmCopyCB->trigger();
  ASSERT_EQ(fmMain->ChildCount(), 2);
  Sub(fmMain->ActiveChild())->close();
  // No event loop runs between these steps, so the deletion that closing leaves pending is carried
  // out here, before the windows are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fmMain->ChildCount(), 1);
  // With the newer window gone, the first one becomes the active child that the tools work on.
  EXPECT_EQ(fmMain->ActiveChild(), First);
}

// An object whose event handler fails, as a handler does when the platform refuses something.
class TFailing : public QObject {
protected:
  // sendEvent() delivers through the application object, so the exception has to pass it on the
  // way out.
  bool event(QEvent*) override { throw std::runtime_error("Cannot open clipboard"); }
};

TEST_F(MainWindowTest, AnErrorInAnyHandlerIsShownAndTheProgramGoesOn) {
  Start();
  TFailing Failing;
  QEvent E(QEvent::User);
  // The application object catches the exception, shows its text and reports the event as not
  // handled. If it let the exception through, this line would fail the test.
  EXPECT_FALSE(QCoreApplication::sendEvent(&Failing, &E));
  EXPECT_EQ(Errors, QStringList{"Cannot open clipboard"});
}

} // namespace
