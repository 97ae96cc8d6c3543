// The program's hot key under a real X server: Shift+F9 pressed while another program is in
// front opens a numbered screenshot window holding exactly that program's window, frame
// included.
#include <QImage>
#include <QRegularExpression>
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

// The outer rectangle of a client window: its own geometry widened by the frame the window
// manager reports.
QRect FrameOf(const QString& Id) {
  const TRun Info = RunProgram("xwininfo", {"-id", Id});
  const TRun Extents = RunProgram("xprop", {"-id", Id, "_NET_FRAME_EXTENTS"});
  if (Info.ExitCode != 0 || Extents.ExitCode != 0) return {};
  const QString Text = QString::fromLatin1(Info.Out);
  const auto Field = [&Text](const char* Name) {
    const QRegularExpression Re(QString::fromLatin1(Name) + QStringLiteral(":\\s*(-?\\d+)"));
    return Re.match(Text).captured(1).toInt();
  };
  const QRect Client(Field("Absolute upper-left X"), Field("Absolute upper-left Y"), Field("Width"),
                     Field("Height"));
  // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
  const QStringList E = QString::fromLatin1(Extents.Out).section('=', 1).split(',');
  if (E.size() != 4) return Client;
  return Client.adjusted(-E[0].trimmed().toInt(), -E[2].trimmed().toInt(), E[1].trimmed().toInt(),
                         E[3].trimmed().toInt());
}

// The screen's pixels in a rectangle, read by another program.
QImage ScreenArea(const QRect& R) {
  const TRun Grab = RunProgram(
      "import", {"-window", "root", "-crop",
                 QStringLiteral("%1x%2+%3+%4").arg(R.width()).arg(R.height()).arg(R.x()).arg(R.y()),
                 "+repage", "png:-"});
  if (Grab.ExitCode != 0) return {};
  return QImage::fromData(Grab.Out, "PNG").convertToFormat(QImage::Format_RGB32);
}

// Pixels whose colour differs (the unused top byte of a 32-bit pixel does not count).
int DifferentPixels(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return A.width() * A.height();
  int N = 0;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X)
      if ((A.pixel(X, Y) & 0xFFFFFF) != (B.pixel(X, Y) & 0xFFFFFF)) ++N;
  return N;
}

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

  ASSERT_EQ(RunProgram("xdotool", {"key", "shift+F9"}).ExitCode, 0);
  ASSERT_TRUE(WaitUntil([] { return fmMain->ChildCount() == 1; }));
  TfmChild* W = fmMain->ActiveChild();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->windowTitle(), "ScreenShot 1");
  EXPECT_EQ(fmMain->ShotCounter(), 2);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

  const QImage Shot = W->Screenshot().Image();
  EXPECT_EQ(Shot.size(), Frame.size());
  const QImage Expected = ScreenArea(Frame);
  ASSERT_FALSE(Expected.isNull());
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
