// Another program's clipboard as the user meets it: an owner that never answers gives up after
// the clipboard's short timeout (a message in the window, exit 2 from brevant-find), and a large
// picture offered in pieces arrives whole.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "TForms.h"
#include "TfmChild.h"
#include "TfmMain.h"
#include "bitmap.h"
#include "clipboard.h"
#include "dialogs.h"
#include "fastdib.h"
#include "x11_helpers.h"

using namespace x11test;

namespace {

// Puts another process in charge of the X clipboard and checks how this program copes when its own
// windows, engine calls or command line tool read from it. The owner is either a helper that
// reports ready and then stays silent, or xclip serving a file written by the test. Each test
// waits until the change of ownership is visible here before it reads. The fixture is shared
// state: dialog texts collect in Messages, so a test can demand an exact message or none.
class ClipboardOwnerTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!OnX11()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
    ASSERT_TRUE(Home.isValid());
    UsePrivateHome(Home, Messages);
  }

  // Runs after a skipped SetUp too, so it copes with windows that were never created and an owner
  // that was never started. The hooks are global and would outlast the fixture, hence the reset.
  void TearDown() override {
    Forms.reset();
    platform::DialogHooks() = {};
    if (Owner.state() != QProcess::NotRunning) {
      Owner.kill();
      Owner.waitForFinished(3000);
    }
  }

  // The silent owner holds the clipboard from here to the end of the test.
  bool TakeClipboardSilently() {
    Owner.start(QStringLiteral(BREVANT_BINARY_DIR "/tests/silent_clipboard_owner"), {});
    if (!Owner.waitForStarted(5000)) return false;
    // Also ends when the helper exits early, so a crash does not use up the whole wait; the line
    // read below is then not "ready" and the result is false.
    if (!WaitUntil([&] { return Owner.canReadLine() || Owner.state() == QProcess::NotRunning; }))
      return false;
    return Owner.readLine().trimmed() == "ready" &&
           WaitUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); });
  }

  // The forms have to exist before fmMain is used.
  void StartWindows() {
    Forms = std::make_unique<TForms>();
    fmMain->show();
    WaitUntil([] { return fmMain->isVisible(); });
  }

  QTemporaryDir Home;
  QProcess Owner;
  std::unique_ptr<TForms> Forms;
  QStringList Messages;
};

TEST_F(ClipboardOwnerTest, AReadGivesUpOnAnOwnerThatNeverAnswers) {
  ASSERT_TRUE(TakeClipboardSilently());
  platform::TBitmap Out;
  EXPECT_THROW(platform::ClipboardBitmap(Out), platform::EClipboardTimeout);
  // A read that times out must leave the target bitmap without a picture.
  EXPECT_TRUE(Out.Empty());
  funcs::TFastDIB Dib;
  EXPECT_THROW(Dib.ReadClipboardDib(), platform::EClipboardTimeout);
}

TEST_F(ClipboardOwnerTest, CopyFromClipboardReportsNoBitmapAndGoesOn) {
  StartWindows();
  ASSERT_TRUE(TakeClipboardSilently());
  fmMain->mmCopyCB->trigger();
  // To the user a timeout looks the same as a clipboard without a picture, and a window still
  // opens, with the plain caption.
  EXPECT_EQ(Messages, QStringList{"There are no bitmaps in clipboard."});
  ASSERT_EQ(fmMain->ChildCount(), 1);
  EXPECT_EQ(fmMain->ActiveChild()->windowTitle(), "Caption");
  EXPECT_EQ(fmMain->ShotCounter(), 2);
}

TEST_F(ClipboardOwnerTest, BrevantFindExitsWithAnErrorNamingTheClipboard) {
  ASSERT_TRUE(TakeClipboardSilently());
  QProcess P;
  P.start(QStringLiteral(BREVANT_BINARY_DIR "/cli/brevant-find"),
          {"text", "Hello", "--font", "DejaVu Sans;10;0,0,0;", "--clipboard"});
  ASSERT_TRUE(P.waitForStarted(5000));
  ASSERT_TRUE(WaitUntil([&] { return P.state() == QProcess::NotRunning; }, 20000));
  // Checked before the exit code, which means nothing after a crash.
  EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(P.exitCode(), 2);
  const QString Err = QString::fromUtf8(P.readAllStandardError());
  EXPECT_TRUE(Err.contains("clipboard")) << Err.toStdString();
  EXPECT_TRUE(P.readAllStandardOutput().isEmpty());
}

// 6000 x 6000 is past Qt's own default allocation limit but within the engine's bounds; the BMP
// (108 MB) travels in many pieces.
TEST_F(ClipboardOwnerTest, ALargeBitmapAnotherProgramOffersOpensWhole) {
  QImage Picture(6000, 6000, QImage::Format_RGB32);
  Picture.fill(qRgb(20, 120, 220));
  // This corner and the opposite one are both checked at the end. They lie in the first and last
  // rows of the file, whichever way up it is stored, so a transfer cut short at either end shows.
  Picture.setPixel(5999, 5999, qRgb(250, 1, 2));
  platform::TBitmap B;
  B.SetImage(Picture);
  const QString File = Home.filePath("large.bmp");
  B.SaveToFile(File.toStdString());
  StartWindows();
  TBackground Xclip("xclip", {"-selection", "clipboard", "-t", "image/bmp", "-i", File, "-quiet"});
  ASSERT_TRUE(WaitUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
  // The wait above can pass before xclip is up, since this test put nothing on the clipboard
  // itself. Seeing image/bmp among the targets proves the offer stands.
  ASSERT_TRUE(WaitUntil([] {
    TRun T = RunProgram("xclip", {"-selection", "clipboard", "-o", "-t", "TARGETS"}, 5000);
    return T.ExitCode == 0 && T.Out.contains("image/bmp");
  }));
  fmMain->mmCopyCB->trigger();
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  ASSERT_EQ(fmMain->ChildCount(), 1);
  const platform::TBitmap& Shot = fmMain->ActiveChild()->Screenshot();
  ASSERT_EQ(Shot.Width(), 6000);
  ASSERT_EQ(Shot.Height(), 6000);
  // The mask drops the alpha byte; 250, 1, 2 is FA, 01, 02 in hex.
  EXPECT_EQ(Shot.Image().pixel(5999, 5999) & 0xFFFFFF, 0xFA0102u);
  EXPECT_EQ(Shot.Image().pixel(0, 0) & 0xFFFFFF, 0x1478DCu);
}

// Some programs put a bare DIB (no file header) under image/bmp, as the clipboard of another
// system carries it; the window shows what the engine reads from it.
TEST_F(ClipboardOwnerTest, ABareDibAnotherProgramOffersOpens) {
  // Seven pixels of 24 bits take 21 bytes, padded to 24 in the file, so a reader that ignores row
  // padding fails here.
  QImage Picture(7, 5, QImage::Format_RGB32);
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 7; ++X)
      Picture.setPixel(X, Y, qRgb(X * 30, Y * 50, 200 - X * Y));
  platform::TBitmap B;
  B.SetImage(Picture);
  const QString Bmp = Home.filePath("picture.bmp");
  B.SaveToFile(Bmp.toStdString());
  QFile In(Bmp);
  ASSERT_TRUE(In.open(QIODevice::ReadOnly));
  // A BMP file header is 14 bytes long; what remains starts at the info header, which makes it a
  // bare DIB.
  const QByteArray Dib = In.readAll().mid(14);
  In.close();
  QFile Out(Home.filePath("picture.dib"));
  ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
  Out.write(Dib);
  Out.close();

  StartWindows();
  TBackground Xclip("xclip",
                    {"-selection", "clipboard", "-t", "image/bmp", "-i", Out.fileName(), "-quiet"});
  ASSERT_TRUE(WaitUntil([] {
    TRun T = RunProgram("xclip", {"-selection", "clipboard", "-o", "-t", "TARGETS"}, 5000);
    return T.ExitCode == 0 && T.Out.contains("image/bmp");
  }));
  fmMain->mmCopyCB->trigger();
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  ASSERT_EQ(fmMain->ChildCount(), 1);
  EXPECT_EQ(fmMain->ActiveChild()->Screenshot().Image(), B.Image());
}

} // namespace
