// brevant-tool under a real X server: with a Wayland display named too it runs on X11 and takes
// Shift+F9; a main window that cannot have the key then says so.
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "TForms.h"
#include "TfmMain.h"
#include "dialogs.h"
#include "hotkey.h"
#include "x11_helpers.h"

using namespace x11test;

namespace {

const QString Caption = QStringLiteral("Brevant Tool (Copy active window - Shift-F9)");

// The windows of other programs with exactly this title.
QStringList WindowsTitled(const QString& Title) {
  const TRun Found = RunProgram(
      "xdotool",
      {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(Title) + "$"}, 5000);
  return QString::fromLatin1(Found.Out).split('\n', Qt::SkipEmptyParts);
}

bool ShiftF9IsFree() {
  const std::unique_ptr<platform::THotKeys> Keys = platform::THotKeys::Create();
  const bool Free = Keys->Register(9, Qt::ShiftModifier, Qt::Key_F9, [](int) {});
  if (Free) Keys->Unregister(9);
  return Free;
}

class ToolOnX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!OnX11()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
    ASSERT_TRUE(Home.isValid());
    qputenv("HOME", Home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Home.filePath(".config").toLocal8Bit());
    platform::DialogHooks().Message = [](const QString&) {};
    platform::DialogHooks().Error = [](const QString&) {};
  }

  void TearDown() override {
    Forms.reset();
    if (Tool.state() != QProcess::NotRunning) {
      Tool.terminate();
      if (!Tool.waitForFinished(5000)) Tool.kill();
      Tool.waitForFinished(5000);
    }
    platform::DialogHooks() = {};
  }

  QTemporaryDir Home;
  QProcess Tool;
  std::unique_ptr<TForms> Forms;
};

TEST_F(ToolOnX11Test, OnAWaylandDesktopItRunsOnX11AndAnotherMainWindowSaysTheKeyIsTaken) {
  ASSERT_TRUE(ShiftF9IsFree());
  ASSERT_TRUE(WindowsTitled(Caption).isEmpty());
  // A Wayland session whose compositor we do not have: Qt left alone would try it first.
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.remove("QT_QPA_PLATFORM");
  Env.insert("WAYLAND_DISPLAY", "brevant-no-such-compositor");
  Env.insert("XDG_SESSION_TYPE", "wayland");
  Env.insert("HOME", Home.path());
  Env.insert("XDG_CONFIG_HOME", Home.filePath(".config"));
  Tool.setProcessEnvironment(Env);
  Tool.start(QStringLiteral(BREVANT_BINARY_DIR "/app/brevant-tool"), {});
  ASSERT_TRUE(Tool.waitForStarted(5000));
  ASSERT_TRUE(WaitUntil([] { return !WindowsTitled(Caption).isEmpty(); }, 20000))
      << Tool.readAllStandardError().toStdString();
  EXPECT_TRUE(WaitUntil([] { return !ShiftF9IsFree(); }));

  // Our own main window now cannot have the key: the caption stays, the status bar says so,
  // and a note says it once.
  Forms = std::make_unique<TForms>();
  fmMain->show();
  ASSERT_TRUE(WaitUntil([] { return fmMain->isVisible(); }));
  EXPECT_FALSE(fmMain->HotKeyRegistered());
  EXPECT_EQ(fmMain->windowTitle(), Caption);
  EXPECT_TRUE(fmMain->HotKeyMessage().contains("another program holds it"))
      << fmMain->HotKeyMessage().toStdString();
  EXPECT_EQ(fmMain->statusBar()->currentMessage(), fmMain->HotKeyMessage());
  auto* Note = fmMain->findChild<QMessageBox*>("HotKeyNote");
  ASSERT_NE(Note, nullptr);
  EXPECT_TRUE(Note->isVisible());
  EXPECT_FALSE(Note->isModal());
  EXPECT_FALSE(Note->accessibleName().isEmpty());
  EXPECT_EQ(Note->text(), fmMain->HotKeyMessage());

  // Once per run: the next main window only has the status bar.
  Forms.reset();
  Forms = std::make_unique<TForms>();
  fmMain->show();
  ASSERT_TRUE(WaitUntil([] { return fmMain->isVisible(); }));
  EXPECT_EQ(fmMain->statusBar()->currentMessage(), fmMain->HotKeyMessage());
  EXPECT_EQ(fmMain->findChild<QMessageBox*>("HotKeyNote"), nullptr);
}

} // namespace
