// The program's hot key under a real X server: Shift+F9 pressed while another program is in
// front opens a numbered screenshot window holding exactly that program's window, frame
// included.
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "TForms.h"
#include "TImage.h"
#include "TfmChild.h"
#include "TfmMain.h"
#include "dialogs.h"
#include "x11_helpers.h"

using namespace x11test;

namespace {

class AppHotKeyTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!OnX11()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
    ASSERT_TRUE(Home.isValid());
    UsePrivateHome(Home, Messages);
    Forms = std::make_unique<TForms>();
    fmMain->show();
    WaitUntil([] { return fmMain->isVisible(); });
  }

  void TearDown() override {
    Forms.reset();
    platform::DialogHooks() = {};
  }

  QTemporaryDir Home;
  std::unique_ptr<TForms> Forms;
  QStringList Messages;
};

TEST_F(AppHotKeyTest, ShiftF9OpensTheWindowInFrontAsScreenShot1) {
  std::unique_ptr<TBackground> Client;
  const QString Id = ShowActiveWindow(Client, UniqueTitle("app-hotkey"), "160x110+950+750");
  ASSERT_FALSE(Id.isEmpty());
  const QRect Frame = FrameOf(Id);
  ASSERT_TRUE(Frame.isValid());
  // The screen as it is when the key is pressed: afterwards the main window comes to the front
  // and the window's frame shows it is no longer the active one.
  const QImage Expected = ScreenArea(Frame);
  ASSERT_FALSE(Expected.isNull());

  ASSERT_EQ(RunProgram("xdotool", {"key", "shift+F9"}).ExitCode, 0);
  ASSERT_TRUE(WaitUntil([] { return fmMain->ChildCount() == 1; }));
  TfmChild* W = fmMain->ActiveChild();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->windowTitle(), "ScreenShot 1");
  EXPECT_EQ(fmMain->ShotCounter(), 2);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

  const QImage Shot = W->Screenshot().Image();
  EXPECT_EQ(Shot.size(), Frame.size());
  EXPECT_EQ(DifferentPixels(Shot, Expected), 0);
}

TEST_F(AppHotKeyTest, ShiftF9WithTheProgramInFrontCapturesItsOwnWindow) {
  const QString Id = QString::number(fmMain->winId());
  RunProgram("xdotool", {"windowactivate", "--sync", Id});
  ASSERT_TRUE(WaitUntil([&] {
    const TRun A = RunProgram("xdotool", {"getactivewindow"}, 5000);
    return A.ExitCode == 0 && A.Out.trimmed() == Id.toLatin1();
  }));
  const QRect Frame = FrameOf(Id);
  ASSERT_TRUE(Frame.isValid());

  ASSERT_EQ(RunProgram("xdotool", {"key", "shift+F9"}).ExitCode, 0);
  ASSERT_TRUE(WaitUntil([] { return fmMain->ChildCount() == 1; }));
  TfmChild* W = fmMain->ActiveChild();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->windowTitle(), "ScreenShot 1");
  EXPECT_EQ(W->Screenshot().Image().size(), Frame.size());
}

} // namespace
