// The search rectangle tool, its spin edits and the text display dialog.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "TfmSearchRect.h"
#include "TfmShowText.h"
#include "forms_fixture.h"
#include "spinedit.h"

using namespace formstest;

namespace {

// Start runs before each test but opens no picture, so a test that needs a screenshot window opens
// one itself.
class SearchRectToolTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    Start();
  }
};

TEST_F(SearchRectToolTest, WindowAndControlsAreAsDesigned) {
  TfmSearchRect* T = fmSearchRect;
  EXPECT_EQ(T->objectName(), "fmSearchRect");
  EXPECT_EQ(T->windowTitle(), "Search rectangle");
  EXPECT_TRUE(T->isVisible());
  EXPECT_EQ(T->size(), QSize(225, 86));
  EXPECT_EQ(T->pos(), QPoint(392, 326));
  const Qt::WindowFlags F = T->windowFlags();
  EXPECT_TRUE(F & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(F & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(F & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(F & Qt::WindowMaximizeButtonHint);
  // Tag is the guard against writing back to the window; 0 means that edits are passed on.
  EXPECT_EQ(T->Tag, 0);
  EXPECT_FALSE(T->cbEnabled->isChecked());
  struct Row {
    QWidget* Control;
    const char* Name;
    const char* Caption;
    QRect Geometry; // an empty size: only the position counts
  };
  const Row Rows[] = {
      {T->cbEnabled, "cbEnabled", "Enabled", {8, 5, 97, 17}},
      {T->Label1, "Label1", "X:", {8, 27, 0, 0}},
      {T->seX, "seX", "", {24, 24, 41, 22}},
      {T->Label2, "Label2", "Y:", {72, 27, 0, 0}},
      {T->seY, "seY", "", {88, 24, 41, 22}},
      {T->Label3, "Label3", "W:", {8, 59, 0, 0}},
      {T->seW, "seW", "", {24, 56, 41, 22}},
      {T->Label4, "Label4", "H:", {72, 59, 0, 0}},
      {T->seH, "seH", "", {88, 56, 41, 22}},
      {T->SpeedButton1, "SpeedButton1", "Get rectangle", {136, 24, 81, 22}},
      {T->SpeedButton2, "SpeedButton2", "Show", {136, 56, 39, 22}},
      {T->SpeedButton3, "SpeedButton3", "Hide", {178, 56, 39, 22}},
  };
  for (const Row& R : Rows) {
    // A missing control ends the test here, before the checks below use the pointer.
    ASSERT_NE(R.Control, nullptr) << R.Name;
    EXPECT_EQ(R.Control->objectName(), R.Name);
    EXPECT_EQ(R.Control->accessibleName(), R.Caption) << R.Name;
    // The labels have no size in the table, since theirs can vary with the font.
    if (R.Geometry.isEmpty())
      EXPECT_EQ(R.Control->pos(), R.Geometry.topLeft()) << R.Name;
    else
      EXPECT_EQ(R.Control->geometry(), R.Geometry) << R.Name;
  }
  EXPECT_EQ(T->seX->Text(), "0");
}

TEST_F(SearchRectToolTest, ClosingOnlyHidesIt) {
  // QPointer turns null when its object is destroyed, so it can tell a hidden tool from a deleted
  // one.
  QPointer<TfmSearchRect> Tool(fmSearchRect);
  EXPECT_TRUE(fmSearchRect->close());
  // Deletions asked for through deleteLater wait for the event loop. Sending them now makes a tool
  // that deletes itself on close show up in the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(Tool.isNull());
  EXPECT_FALSE(Tool->isVisible());
}

TEST_F(SearchRectToolTest, WithoutAScreenshotWindowNothingHappens) {
  bool Shown = false;
  // The timer is set before the click, because a modal dialog would block it. If one did open,
  // this would note it and close it; otherwise processEvents runs the timer.
  QTimer::singleShot(0, [&] {
    Shown = fmShowText->isVisible();
    fmShowText->reject();
  });
  fmSearchRect->SpeedButton1->click();
  QApplication::processEvents();
  fmSearchRect->SpeedButton2->click();
  fmSearchRect->SpeedButton3->click();
  fmSearchRect->seX->SetValue(12);
  EXPECT_FALSE(Shown);
  EXPECT_EQ(fmSearchRect->seX->Value(), 12);
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(SearchRectToolTest, UpdateWritesXYWHInThatOrder) {
  TfmChild* W = Open(PlainPicture(640, 480));
  SetSearchRect(W, {1, 2, 3, 4});
  QStringList Order;
  // The numbers 1 to 4 all differ from those in the edits after the load, so each edit reports
  // exactly one change. The pointer S is captured by value because the loop reuses it.
  for (platform::TSpinEdit* S :
       {fmSearchRect->seX, fmSearchRect->seY, fmSearchRect->seW, fmSearchRect->seH})
    QObject::connect(S, &platform::TSpinEdit::Change, S, [&Order, S] { Order << S->objectName(); });
  // Without the guard, the change of the first edit could write a half updated rectangle to the
  // window, with the new X beside the old Y, width and height.
  fmSearchRect->Tag = 1;
  fmSearchRect->UpdateFromActiveWindow();
  fmSearchRect->Tag = 0;
  EXPECT_EQ(Order, (QStringList{"seX", "seY", "seW", "seH"}));
  // Under the guard the window was not written to.
  EXPECT_EQ(W->SearchRectField(), (funcs::TRect{1, 2, 3, 4}));
}

TEST_F(SearchRectToolTest, GetRectangleShowsTheRectangleText) {
  Open(PlainPicture(640, 480));
  fmSearchRect->seX->SetValue(10);
  fmSearchRect->seY->SetValue(20);
  fmSearchRect->seW->SetValue(100);
  fmSearchRect->seH->SetValue(50);
  QString Text, Caption;
  bool Modal = false;
  // The click does not return while the modal dialog is open. The timer fires in the dialog's own
  // event loop, reads the texts and rejects it, which lets the test go on.
  QTimer::singleShot(0, [&] {
    Text = fmShowText->etText->text();
    Caption = fmShowText->windowTitle();
    Modal = fmShowText->isVisible() && fmShowText->isModal();
    fmShowText->reject();
  });
  QTest::mouseClick(fmSearchRect->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(Text, "10,20,100,50");
  EXPECT_EQ(Caption, "Search rectangle text");
  EXPECT_TRUE(Modal);
  EXPECT_FALSE(fmShowText->isVisible());
}

TEST_F(SearchRectToolTest, TheTextDialogIsCentredAndSized) {
  TfmShowText* D = fmShowText;
  EXPECT_EQ(D->objectName(), "fmShowText");
  EXPECT_EQ(D->windowTitle(), "Font settings string");
  EXPECT_FALSE(D->windowFlags() & Qt::WindowContextHelpButtonHint);
  EXPECT_FALSE(D->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(D->etText->objectName(), "etText");
  EXPECT_EQ(D->etText->geometry(), QRect(8, 8, 313, 21));
  QRect Frame;
  QTimer::singleShot(0, [&] {
    // The frame is measured while the dialog is on screen, since the window system may not have
    // placed it before.
    Frame = D->frameGeometry();
    D->reject();
  });
  D->ShowModal();
  EXPECT_EQ(Frame.size(), QSize(336, 65));
  const QRect Desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  // QRect::center works in whole pixels, so an even and an odd size can differ by one even when
  // centred.
  EXPECT_LE(std::abs(Frame.center().x() - Desktop.center().x()), 1);
  EXPECT_LE(std::abs(Frame.center().y() - Desktop.center().y()), 1);
}

// The spin edit on its own.
class SpinEditTest : public ::testing::Test {
protected:
  platform::TSpinEdit Spin;
  // The spy connects to Spin while it is constructed, so it must be declared after it.
  QSignalSpy Changes{&Spin, &platform::TSpinEdit::Change};
};

TEST_F(SpinEditTest, FreeTextReadsAsZeroAndStaysAsTyped) {
  struct Row {
    const char* Text;
    int Value;
  };
  // Spaces around a number are ignored, but text with other characters, such as 12x, reads as 0
  // and not as 12. A number too large for an int also reads as 0 and is not cut to the limit.
  const Row Rows[] = {{"abc", 0},         {"", 0},
                      {"-17", -17},       {" 42 ", 42},
                      {"99999999999", 0}, {"2147483647", 2147483647},
                      {"12x", 0}};
  for (const Row& R : Rows) {
    Spin.SetText(QString::fromLatin1(R.Text));
    EXPECT_EQ(Spin.Value(), R.Value) << R.Text;
    EXPECT_EQ(Spin.Text(), R.Text);
  }
}

TEST_F(SpinEditTest, ChangeOnlyWhenTheTextChanges) {
  // The edit starts out with the text 0, so setting 0 reports nothing.
  Spin.SetValue(0);
  EXPECT_EQ(Changes.count(), 0);
  Spin.SetValue(5);
  Spin.SetValue(5);
  EXPECT_EQ(Changes.count(), 1);
  // The value stays 5, but the text goes from 5 to 05, and it is the text that counts.
  Spin.SetText(QStringLiteral("05"));
  EXPECT_EQ(Changes.count(), 2);
  Spin.Edit()->selectAll();
  QTest::keyClicks(Spin.Edit(), QStringLiteral("-3"));
  EXPECT_EQ(Spin.Value(), -3);
  // Typing adds two changes: the minus sign replaces the selected text, then the 3 follows it.
  EXPECT_EQ(Changes.count(), 4);
}

TEST_F(SpinEditTest, ButtonsAndArrowKeysStepByOneWithoutBounds) {
  Spin.SetValue(-1);
  Spin.UpButton()->click();
  Spin.UpButton()->click();
  EXPECT_EQ(Spin.Value(), 1);
  Spin.DownButton()->click();
  Spin.DownButton()->click();
  Spin.DownButton()->click();
  // The two steps up went from -1 through 0 to 1, and three steps down end at -2, so zero is no
  // lower bound.
  EXPECT_EQ(Spin.Value(), -2);
  QTest::keyClick(Spin.Edit(), Qt::Key_Up);
  EXPECT_EQ(Spin.Value(), -1);
  QTest::keyClick(Spin.Edit(), Qt::Key_Down);
  EXPECT_EQ(Spin.Value(), -2);
  Spin.SetText(QStringLiteral("x"));
  Spin.UpButton()->click();
  // The text x reads as 0, so one step up writes 1.
  EXPECT_EQ(Spin.Text(), "1");
  Spin.SetValue(100000);
  EXPECT_EQ(Spin.Value(), 100000);
}

} // namespace
