// The windows' files: screenshots and patterns in every picture format Qt reads, saves that
// leave the old file whole when they fail, files that are no pictures or never end, pictures
// too large for memory, and settings that cannot be written.
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TfmImageSearch.h"
#include "TfmSearchRect.h"
#include "TfmShowText.h"
#include "TfmTextSearch.h"
#include "picture_file.h"
#include "tools_fixture.h"

namespace {

using formstest::FormsTest;

// A few colours in blocks, so that a palette format (GIF) keeps them exactly and a lossy one
// (JPEG) stays close.
QImage BlockPicture(int W, int H) {
  QImage I(W, H, QImage::Format_RGB32);
  const QRgb Colours[] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200),
                          qRgb(240, 240, 240)};
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      I.setPixel(X, Y, Colours[(X / 16 + Y / 16) % 4]);
  return I;
}

// The largest difference of one channel between two pictures of the same size; with Centres,
// only at the middle of each block (a lossy format blurs the edges between them).
int LargestDifference(const QImage& A, const QImage& B, bool Centres = false) {
  if (A.size() != B.size()) return 256;
  int Most = 0;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X) {
      if (Centres && (X % 16 != 8 || Y % 16 != 8)) continue;
      const QRgb P = A.pixel(X, Y), Q = B.pixel(X, Y);
      Most = std::max({Most, std::abs(qRed(P) - qRed(Q)), std::abs(qGreen(P) - qGreen(Q)),
                       std::abs(qBlue(P) - qBlue(Q))});
    }
  return Most;
}

QByteArray FileBytes(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// Peak resident memory of this process so far, in kB.
long PeakMemoryKb() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmHWM:", 0) == 0) return std::stol(Line.substr(6));
  return -1;
}

class FileIoTest : public ToolsTest {
protected:
  void TearDown() override {
    if (!Mounted.isEmpty()) ::umount2(Mounted.toLocal8Bit().constData(), MNT_DETACH);
    ToolsTest::TearDown();
  }

  // A small tmpfs at Dir; false when this process may not mount.
  bool MountSmallDisk(const QString& Dir, const char* Size) {
    QDir().mkpath(Dir);
    const QByteArray Options = QByteArray("size=") + Size;
    if (::mount("tmpfs", Dir.toLocal8Bit().constData(), "tmpfs", 0, Options.constData()) != 0)
      return false;
    Mounted = Dir;
    return true;
  }

  // Fills the disk that holds Dir to the last byte.
  static void FillDisk(const QString& Dir) {
    QFile Filler(Dir + "/filler");
    ASSERT_TRUE(Filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray Block(4096, 'x');
    while (Filler.write(Block) == Block.size()) {
    }
    QByteArray Byte(1, 'x');
    while (Filler.write(Byte) == 1) {
    }
  }

  QString Mounted;
};

// Each format opened as a screenshot and loaded as a pattern: BMP from our own writer, GIF from
// a fixture with two frames (the first is the picture), the others as Qt writes them. Lossless
// formats give the pixels exactly.
TEST_F(FileIoTest, OpenAndLoadReadEveryPictureFormat) {
  const struct {
    const char* Suffix;
    const char* QtFormat; // nullptr: written by our own writer, or a fixture
    int Tolerance;        // for a lossy format, at the middle of each block
  } Cases[] = {
      {"bmp", nullptr, 0}, {"png", "png", 0},   {"jpeg", "jpeg", 12},
      {"ppm", "ppm", 0},   {"gif", nullptr, 0}, {"webp", "webp", 0}, // quality 100: lossless
  };
  const QImage Picture = BlockPicture(40, 24);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Suffix);
    // WebP needs Qt's plug-in, which not every system has.
    if (QString(C.Suffix) == "webp" && !QImageWriter::supportedImageFormats().contains("webp"))
      continue;
    const QString Path = Home.filePath(QStringLiteral("picture.") + C.Suffix);
    if (C.QtFormat)
      ASSERT_TRUE(Picture.save(Path, C.QtFormat, C.Tolerance ? 95 : 100));
    else if (QString(C.Suffix) == "gif")
      ASSERT_TRUE(QFile::copy(BREVANT_TEST_DATA "/pictures/blocks-two-frames.gif", Path));
    else
      WriteBmp(QStringLiteral("picture.bmp"), Picture);
    const bool Lossy = C.Tolerance > 0;

    Filters.clear();
    OpenAnswer = Path;
    fmMain->mmOpenFF->trigger();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    TfmChild* W = fmMain->ActiveChild();
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->windowTitle(), Path);
    EXPECT_LE(LargestDifference(W->Screenshot().Image(), Picture, Lossy), C.Tolerance);

    fmImageSearch->SpeedButton3->click();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_LE(LargestDifference(W->Pattern().Image(), Picture, Lossy), C.Tolerance);

    // Both dialogs offer the format.
    ASSERT_EQ(Filters.size(), 2);
    for (const QString& Filter : Filters)
      EXPECT_TRUE(Filter.contains(QStringLiteral("*.") + C.Suffix)) << Filter.toStdString();
    Errors.clear();
  }
}

TEST_F(FileIoTest, TheFiltersListOnlyWhatLoads) {
  OpenAnswer.reset();
  fmMain->mmOpenFF->trigger();
  ASSERT_EQ(Filters.size(), 1);
  QStringList Readable;
  for (const QByteArray& F : QImageReader::supportedImageFormats())
    Readable << QString::fromLatin1(F).toLower();
  const QString Filter = Filters[0];
  EXPECT_FALSE(Filter.contains(QStringLiteral("(*)")));
  for (const QString& Pattern : platform::PicturePatterns()) {
    const QString Suffix = Pattern.mid(2);
    EXPECT_TRUE(Suffix == "bmp" || Readable.contains(Suffix)) << Suffix.toStdString();
  }
}

TEST_F(FileIoTest, AFileThatIsNoPictureIsReportedWithItsNameAndTheReason) {
  const struct {
    const char* Name;
    QByteArray Bytes;
    const char* Reason;
  } Cases[] = {
      {"broken.png", QByteArray("\x89PNG\r\n\x1a\n broken", 16),
       "the file is not a picture Brevant Tool can read ("},
      {"words.png", "just some words", "the file is not a picture Brevant Tool can read ("},
      {"empty.png", "", "the file is empty"},
      {"bad.bmp", "BM this is no bitmap", "Bitmap image is not valid"},
  };
  for (const auto& C : Cases) {
    const QString Path = Home.filePath(C.Name);
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(C.Bytes);
    F.close();
    Errors.clear();
    OpenAnswer = Path;
    fmMain->mmOpenFF->trigger();
    ASSERT_EQ(Errors.size(), 1) << C.Name;
    EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("Cannot open \"%1\": ").arg(Path)))
        << Errors[0].toStdString();
    EXPECT_TRUE(Errors[0].contains(C.Reason)) << Errors[0].toStdString();
    EXPECT_EQ(fmMain->ActiveChild()->windowTitle(), "Caption");
  }
}

// Pipes, devices, folders and link loops are refused at once with their reason, never read.
TEST_F(FileIoTest, OnlyRegularFilesAreRead) {
  OpenPicture(TestPicture(20, 10)); // Load needs a screenshot window
  const QString Fifo = Home.filePath("pipe.bmp");
  ASSERT_EQ(::mkfifo(Fifo.toLocal8Bit().constData(), 0600), 0);
  const QString Loop = Home.filePath("loop.bmp");
  ASSERT_TRUE(QFile::link(Home.filePath("loop2.bmp"), Loop));
  ASSERT_TRUE(QFile::link(Loop, Home.filePath("loop2.bmp")));
  QDir().mkpath(Home.filePath("folder.bmp"));
  const struct {
    QString Path;
    QString Reason;
  } Cases[] = {
      {Fifo, "it is not a regular file"},
      {"/dev/zero", "it is not a regular file"},
      {Home.filePath("folder.bmp"), "it is a folder"},
      {Loop, QString::fromLocal8Bit(std::strerror(ELOOP))},
      {Home.filePath("missing.bmp"), QString::fromLocal8Bit(std::strerror(ENOENT))},
  };
  for (const auto& C : Cases) {
    for (QPushButton* Button : {static_cast<QPushButton*>(nullptr), fmImageSearch->SpeedButton3}) {
      Errors.clear();
      OpenAnswer = C.Path;
      if (Button)
        Button->click();
      else
        fmMain->mmOpenFF->trigger();
      ASSERT_EQ(Errors.size(), 1) << C.Path.toStdString();
      EXPECT_EQ(Errors[0].toStdString(),
                QStringLiteral("Cannot open \"%1\": %2").arg(C.Path, C.Reason).toStdString());
    }
  }
}

class StartupFileTest : public FormsTest {};

TEST_F(StartupFileTest, AStartupFileThatIsALinkLoopIsReportedWithItsReason) {
  const QString Path = TfmMain::StartupFile();
  ASSERT_TRUE(QFile::link(Home.filePath("other.bmp"), Path));
  ASSERT_TRUE(QFile::link(Path, Home.filePath("other.bmp")));
  Start();
  EXPECT_EQ(Errors, QStringList{QStringLiteral("Cannot open \"%1\": %2")
                                    .arg(Path, QString::fromLocal8Bit(std::strerror(ELOOP)))});
  ASSERT_EQ(fmMain->ChildCount(), 1);
  EXPECT_EQ(fmMain->ActiveChild()->windowTitle(), "Caption");
}

TEST_F(StartupFileTest, AStartupFileThatIsAPipeIsRefusedWithoutWaiting) {
  const QString Path = TfmMain::StartupFile();
  ASSERT_EQ(::mkfifo(Path.toLocal8Bit().constData(), 0600), 0);
  Start();
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_EQ(Errors[0], QStringLiteral("Cannot open \"%1\": it is not a regular file").arg(Path));
  ASSERT_EQ(fmMain->ChildCount(), 1);
  EXPECT_EQ(fmMain->ActiveChild()->windowTitle(), "Caption");
}

// 162 bytes that claim a 1-bit 60000 x 60000 picture: 14 GB as the bitmap shown. Refused before
// anything of that size is allocated.
TEST_F(FileIoTest, AHugeClaimIsRefusedBeforeAllocating) {
  QByteArray File(162, '\0');
  const auto Put32 = [&File](int At, quint32 V) {
    for (int I = 0; I < 4; ++I)
      File[At + I] = char(V >> (8 * I));
  };
  File[0] = 'B';
  File[1] = 'M';
  Put32(2, 162);
  Put32(10, 14 + 40 + 8);
  Put32(14, 40);
  Put32(18, 60000);
  Put32(22, 60000);
  File[26] = 1;          // planes
  File[28] = 1;          // bits per pixel
  Put32(58, 0x00FFFFFF); // second colour: white
  const QString Path = Home.filePath("huge.bmp");
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(File);
  F.close();

  const long Before = PeakMemoryKb();
  ASSERT_GT(Before, 0);
  OpenAnswer = Path;
  fmMain->mmOpenFF->trigger();
  fmImageSearch->SpeedButton3->click();
  const long After = PeakMemoryKb();
  ASSERT_EQ(Errors.size(), 2);
  for (const QString& E : Errors)
    EXPECT_EQ(E, QStringLiteral("Cannot open \"%1\": Bitmap is too large").arg(Path));
  EXPECT_LT(After - Before, 64 * 1024) << "kB more at the peak";
}

// Past Qt's own default allocation limit (128 MB at 32 bits) but within the engine's bounds.
TEST_F(FileIoTest, ALargeValidPngOpens) {
  QImage Picture(6000, 6000, QImage::Format_RGB32);
  Picture.fill(qRgb(90, 60, 30));
  Picture.setPixel(5999, 0, qRgb(1, 2, 3));
  const QString Path = Home.filePath("large.png");
  ASSERT_TRUE(Picture.save(Path, "PNG"));
  Picture = QImage();
  OpenAnswer = Path;
  fmMain->mmOpenFF->trigger();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
  const QImage& Shot = fmMain->ActiveChild()->Screenshot().Image();
  ASSERT_EQ(Shot.size(), QSize(6000, 6000));
  EXPECT_EQ(Shot.pixel(5999, 0), qRgb(1, 2, 3));
}

TEST_F(FileIoTest, SaveAsWritesPngForAPngNameAndBmpOtherwise) {
  QPushButton* SaveAs = fmImageSearch->findChild<QPushButton*>("btnSaveAs");
  ASSERT_NE(SaveAs, nullptr);
  EXPECT_EQ(SaveAs->accessibleName(), "Save as...");
  EXPECT_EQ(SaveAs->text(), "Save as...");
  TfmChild* W = OpenPicture(TestPicture(60, 40));
  W->PatternBitmap().SetImage(TestPicture(60, 40).copy(5, 6, 17, 9));
  const struct {
    const char* Chosen;
    const char* Written;
    QByteArray Magic;
  } Cases[] = {
      {"p.png", "p.png", "\x89PNG"},
      {"q.PNG", "q.PNG", "\x89PNG"},
      {"r", "r.bmp", "BM"},
      {"s.bmp", "s.bmp", "BM"},
  };
  for (const auto& C : Cases) {
    SaveAnswer = Home.filePath(C.Chosen);
    Filters.clear();
    SaveAs->click();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    ASSERT_EQ(Filters.size(), 1);
    EXPECT_TRUE(Filters[0].contains("*.png"));
    const QString Written = Home.filePath(C.Written);
    EXPECT_TRUE(FileBytes(Written).startsWith(C.Magic)) << C.Chosen;
    platform::TBitmap Back;
    Back.LoadFromFile(Written.toStdString());
    EXPECT_EQ(Back.Image(), W->Pattern().Image()) << C.Chosen;
  }
  // Save itself still writes BMP, whatever the name.
  SaveAnswer = Home.filePath("t.png");
  fmImageSearch->SpeedButton2->click();
  EXPECT_TRUE(FileBytes(Home.filePath("t.png.bmp")).startsWith("BM"));
}

// A save on a full disk fails with the file and the reason, and the file it would have replaced
// is left as it was.
TEST_F(FileIoTest, ASaveOnAFullDiskKeepsTheOldFile) {
  const QString Disk = Home.filePath("small-disk");
  if (!MountSmallDisk(Disk, "256k")) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  TfmChild* W = OpenPicture(TestPicture(60, 40));
  W->PatternBitmap().SetImage(TestPicture(10, 10));
  const QString Target = Disk + "/pattern.bmp";
  SaveAnswer = Target;
  fmImageSearch->SpeedButton2->click();
  ASSERT_TRUE(Errors.isEmpty());
  const QByteArray Old = FileBytes(Target);
  ASSERT_FALSE(Old.isEmpty());
  FillDisk(Disk);

  W->PatternBitmap().SetImage(TestPicture(200, 150));
  const struct {
    QPushButton* Button;
    const char* Name;
  } Saves[] = {{fmImageSearch->SpeedButton2, "pattern.bmp"},
               {fmImageSearch->btnSaveAs, "pattern.bmp"},
               {fmImageSearch->btnSaveAs, "pattern.png"}};
  for (const auto& S : Saves) {
    Errors.clear();
    SaveAnswer = Disk + "/" + S.Name;
    S.Button->click();
    ASSERT_EQ(Errors.size(), 1) << S.Name;
    EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("Cannot write file \"%1\": ").arg(*SaveAnswer)))
        << Errors[0].toStdString();
    EXPECT_TRUE(Errors[0].contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << Errors[0].toStdString();
  }
  EXPECT_EQ(FileBytes(Target), Old);
  EXPECT_FALSE(QFileInfo::exists(Disk + "/pattern.png"));
  // Nothing half written is left beside it.
  EXPECT_EQ(QDir(Disk).entryList(QDir::Files), QStringList({"filler", "pattern.bmp"}));
}

TEST_F(FileIoTest, SettingsOnAFullDiskKeepTheOldFile) {
  const QString Disk = Home.filePath("small-config");
  if (!MountSmallDisk(Disk, "64k")) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Disk);
  fmTextSearch->move(10, 20);
  ASSERT_TRUE(fmMain->FormClose());
  const QByteArray Old = FileBytes(Disk + "/Quillon.ini");
  ASSERT_TRUE(Old.contains("TextToolX=10"));
  FillDisk(Disk);
  fmTextSearch->move(3000, 4000);
  EXPECT_FALSE(fmMain->FormClose());
  EXPECT_EQ(Errors, QStringList{"Failed to set data for 'TextToolX'"});
  EXPECT_EQ(FileBytes(Disk + "/Quillon.ini"), Old);
}

// The settings cannot be written: the first close is refused with the message, the second in a
// row ends the program without them.
TEST_F(FileIoTest, ASecondCloseEndsTheProgramWhenTheSettingsCannotBeWritten) {
  const QString Ini = Home.filePath(".config/Quillon.ini");
  QDir().mkpath(Ini); // a folder in the file's place: no write succeeds, even for root
  bool Closed = false;
  QObject::connect(fmMain, &TfmMain::Closed, fmMain, [&] { Closed = true; });
  fmMain->close();
  EXPECT_FALSE(Closed);
  EXPECT_TRUE(fmMain->isVisible());
  EXPECT_EQ(Errors, QStringList{"Failed to set data for 'TextToolX'"});
  fmMain->close();
  EXPECT_TRUE(Closed);
  EXPECT_EQ(Errors.size(), 1);
}

// Positions saved on another screen set-up, or far out, would put a tool out of reach.
TEST_F(FileIoTest, ToolsSavedOffTheScreensComeBackOnOne) {
  const QRect Screen = QGuiApplication::primaryScreen()->geometry();
  const QString Ini = Home.filePath(".config/Quillon.ini");
  QFile F(Ini);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(QStringLiteral("[General]\nTextToolX=2147483647\nTextToolY=5\nImageToolX=-2147483648\n"
                         "ImageToolY=-2147483648\nRectToolX=%1\nRectToolY=%2\n")
              .arg(Screen.x() + 40)
              .arg(Screen.y() + 30)
              .toUtf8());
  F.close();
  Start();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
  for (QWidget* Tool : {static_cast<QWidget*>(fmTextSearch), static_cast<QWidget*>(fmImageSearch)})
    EXPECT_TRUE(Screen.contains(Tool->frameGeometry())) << Tool->objectName().toStdString();
  // One that is on a screen stays exactly where it was put.
  EXPECT_EQ(fmSearchRect->pos(), Screen.topLeft() + QPoint(40, 30));
}

// The tools stay on top; a box or dialog under them would look like a hang.
TEST_F(FileIoTest, MessageBoxesAndDialogsAreAboveTheTools) {
  platform::DialogHooks() = {};
  struct TSeen {
    bool Found = false;
    bool OnTop = false;
  };
  const auto Inspect = [](TSeen& Seen) {
    QTimer::singleShot(0, [&Seen] {
      QWidget* Modal = QApplication::activeModalWidget();
      Seen.Found = Modal != nullptr;
      if (!Modal) return;
      Seen.OnTop = Modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      if (auto* Dialog = qobject_cast<QDialog*>(Modal)) Dialog->reject();
    });
  };
  TSeen Error, Message, Open, Save;
  Inspect(Error);
  platform::ShowError("error");
  Inspect(Message);
  platform::ShowMessage("message");
  Inspect(Open);
  EXPECT_FALSE(platform::OpenFileDialog(fmImageSearch, platform::PictureFilter()));
  Inspect(Save);
  EXPECT_FALSE(platform::SaveFileDialog(fmImageSearch, "Bitmaps (*.bmp)"));
  for (const TSeen* S : {&Error, &Message, &Open, &Save}) {
    EXPECT_TRUE(S->Found);
    EXPECT_TRUE(S->OnTop);
  }
  TSeen Text;
  Inspect(Text);
  fmShowText->ShowModal();
  EXPECT_TRUE(Text.Found);
  EXPECT_TRUE(Text.OnTop);
}

} // namespace
