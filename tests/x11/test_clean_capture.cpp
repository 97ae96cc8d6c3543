// Shift+F9 over a window that the program's tools cover: the screenshot holds that window's own
// pixels, not pieces of the tools, and the main window comes to the front with it.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "TForms.h"
#include "TfmChild.h"
#include "TfmImageSearch.h"
#include "TfmMain.h"
#include "TfmSearchRect.h"
#include "TfmTextSearch.h"
#include "dialogs.h"
#include "x11_helpers.h"

using namespace x11test;

namespace {

class CleanCaptureTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!OnX11()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
    ASSERT_TRUE(Home.isValid());
    qputenv("HOME", Home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Home.filePath(".config").toLocal8Bit());
    platform::DialogHooks().Message = [this](const QString& T) { Messages << T; };
    platform::DialogHooks().Error = [this](const QString& T) { Messages << T; };
    Forms = std::make_unique<TForms>();
    fmMain->show();
    WaitUntil([] { return fmMain->isVisible(); });
  }

  void TearDown() override {
    Forms.reset();
    platform::DialogHooks() = {};
  }

  static void MoveTools(QPoint To) {
    int Step = 0;
    for (QWidget* Tool : {static_cast<QWidget*>(fmTextSearch), static_cast<QWidget*>(fmImageSearch),
                          static_cast<QWidget*>(fmSearchRect)}) {
      Tool->move(To + QPoint(Step, Step));
      Step += 40;
    }
  }

  static bool Activate(const QString& Id) {
    RunProgram("xdotool", {"windowactivate", "--sync", Id});
    return WaitUntil([&] {
      const TRun A = RunProgram("xdotool", {"getactivewindow"}, 5000);
      return A.ExitCode == 0 && A.Out.trimmed() == Id.toLatin1();
    });
  }

  QTemporaryDir Home;
  std::unique_ptr<TForms> Forms;
  QStringList Messages;
};

TEST_F(CleanCaptureTest, ToolsOverTheWindowStayOutOfTheScreenshot) {
  std::unique_ptr<TBackground> Client;
  const QString Id = ShowActiveWindow(Client, UniqueTitle("clean-capture"), "360x260+80+560");
  ASSERT_FALSE(Id.isEmpty());
  const QRect Frame = FrameOf(Id);
  ASSERT_TRUE(Frame.isValid());

  // The window's own pixels, with the tools far away.
  MoveTools(QPoint(900, 20));
  ASSERT_TRUE(Activate(Id));
  QImage Own;
  ASSERT_TRUE(WaitUntil([&] {
    const QImage A = ScreenArea(Frame);
    const QImage B = ScreenArea(Frame);
    Own = A;
    return !A.isNull() && DifferentPixels(A, B) == 0;
  }));

  // The tools over it, on top, while it stays the window in front.
  MoveTools(Frame.topLeft() + QPoint(40, 30));
  ASSERT_TRUE(WaitUntil([&] { return DifferentPixels(ScreenArea(Frame), Own) > 1000; }));
  ASSERT_TRUE(Activate(Id));
  ASSERT_GT(DifferentPixels(ScreenArea(Frame), Own), 1000) << "the tools do not cover the window";

  ASSERT_EQ(RunProgram("xdotool", {"key", "shift+F9"}).ExitCode, 0);
  ASSERT_TRUE(WaitUntil([] { return fmMain->ChildCount() == 1 && !fmMain->Capturing(); }));
  TfmChild* W = fmMain->ActiveChild();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->windowTitle(), "ScreenShot 1");
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  EXPECT_EQ(W->Screenshot().Image().size(), Frame.size());
  EXPECT_EQ(DifferentPixels(W->Screenshot().Image(), Own), 0);

  // The tools are back, and the main window is in front with the new screenshot.
  EXPECT_TRUE(fmTextSearch->isVisible());
  EXPECT_TRUE(fmImageSearch->isVisible());
  EXPECT_TRUE(fmSearchRect->isVisible());
  const QByteArray Main = QByteArray::number(qulonglong(fmMain->winId()));
  EXPECT_TRUE(WaitUntil([&] {
    const TRun A = RunProgram("xdotool", {"getactivewindow"}, 5000);
    return A.ExitCode == 0 && A.Out.trimmed() == Main;
  }));
}

} // namespace
