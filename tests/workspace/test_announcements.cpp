// What a screenshot window announces and when: a listener must find the window in the state
// described here. Built and run without the tool windows.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "TImage.h"
#include "TSampleLabel.h"
#include "TfmChild.h"
#include "TfmMain.h"
#include "bitmap.h"
#include "dialogs.h"

namespace {

// The four fields are printed as stored. For SearchRectField the last two act as extents, not
// edges: when XSlider1 is dragged by 10 on a 40 pixel wide picture, Left becomes 10 and Right
// drops from 40 to 30.
QString Text(funcs::TRect R) {
  return QStringLiteral("%1,%2,%3,%4").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom);
}

QString Size(const platform::TBitmap& B) {
  return QStringLiteral("%1x%2").arg(B.Width()).arg(B.Height());
}

using TLog = std::vector<std::string>;

// Records signals as text in Heard, and each test compares that log with the exact sequence it
// expects. SetUp hooks Listen to ChildAdded, so a window from NewChild is wired up without further
// work in the test. The listeners read the window while the signal is being delivered, so an entry
// shows whether its state was already updated at that point.
class AnnouncementsTest : public ::testing::Test {
protected:
  void Hear(const QString& What) { Heard.push_back(What.toStdString()); }

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Main = std::make_unique<TfmMain>();
    // Must be connected before any NewChild call, or the first "Activated" would be missed.
    QObject::connect(Main.get(), &TfmMain::ChildAdded, Main.get(),
                     [this](TfmChild* W) { Listen(W); });
  }

  // The hooks outlive the fixture, and a test may install a lambda that captures its own locals by
  // reference, so they are emptied after each test.
  void TearDown() override { platform::DialogHooks() = {}; }

  // Each announcement of the window, with what the window holds at that moment.
  void Listen(TfmChild* W) {
    QObject::connect(W, &TfmChild::Activated, [this] { Hear("Activated"); });
    QObject::connect(W, &TfmChild::ScreenshotLoaded,
                     [this, W] { Hear("ScreenshotLoaded " + Text(GetSearchRect(W))); });
    QObject::connect(W, &TfmChild::SearchRectChanged,
                     [this, W] { Hear("SearchRectChanged " + Text(W->SearchRectField())); });
    QObject::connect(W, &TfmChild::SampleMoved, [this, W] {
      Hear(QStringLiteral("SampleMoved %1,%2").arg(W->lbSample->x()).arg(W->lbSample->y()));
    });
    QObject::connect(W, &TfmChild::SampleStepRequested, [this](int DX, int DY) {
      Hear(QStringLiteral("SampleStepRequested %1,%2").arg(DX).arg(DY));
    });
    // DragStart is read during the signal and still holds the old value: a press at 5,5 on a new
    // window logs "start 0,0".
    QObject::connect(W, &TfmChild::ImagePressed, [this, W](int X, int Y) {
      const QPoint S = W->DragStart();
      Hear(QStringLiteral("ImagePressed %1,%2 start %3,%4").arg(X).arg(Y).arg(S.x()).arg(S.y()));
    });
    QObject::connect(W, &TfmChild::ImagePointerMoved, [this, W](int X, int Y) {
      // The outline ends one pixel before the pointer, so a drag to 25,15 is checked at pixel
      // 24,14. X and Y must be at least 1 for this lookup to stay inside the picture.
      const bool Outlined = W->Image->Picture.Image().pixel(X - 1, Y - 1) == qRgb(0, 0, 255);
      Hear(QStringLiteral("ImagePointerMoved %1,%2%3")
               .arg(X)
               .arg(Y)
               .arg(Outlined ? " outlined" : ""));
    });
    // Taken is the listener's answer to the window, passed by reference: setting it true keeps the
    // window from cutting a pattern.
    QObject::connect(W, &TfmChild::ImageReleased, [this](int X, int Y, bool& Taken) {
      Hear(QStringLiteral("ImageReleased %1,%2").arg(X).arg(Y));
      Taken = TakeRelease;
    });
    // The arguments carry the coming size while Pattern() still has the old one, hence "20x10 from
    // 0x0" for a first cut.
    QObject::connect(W, &TfmChild::PatternResizing, [this, W](int Width, int Height) {
      Hear(QStringLiteral("PatternResizing %1x%2 from %3")
               .arg(Width)
               .arg(Height)
               .arg(Size(W->Pattern())));
    });
    QObject::connect(W, &TfmChild::PatternChanged,
                     [this, W] { Hear("PatternChanged " + Size(W->Pattern())); });
  }

  // Uniform grey contains no blue, so a blue pixel found later can only come from the drag
  // outline.
  static QImage Plain(int W, int H) {
    QImage Picture(W, H, QImage::Format_RGB32);
    Picture.fill(qRgb(128, 128, 128));
    return Picture;
  }

  QString WritePicture(int W, int H) {
    platform::TBitmap B;
    B.SetImage(Plain(W, H));
    // The counter gives each picture its own file, so a later call does not overwrite an earlier
    // one within the test.
    const QString Path = Dir.filePath(QStringLiteral("shot%1.bmp").arg(++Files));
    B.SaveToFile(Path.toStdString());
    return Path;
  }

  // A new window loaded with a plain W x H picture, its announcements so far forgotten.
  TfmChild* Loaded(int W, int H) {
    TfmChild* Child = Main->NewChild();
    Child->LoadFromFile(WritePicture(W, H));
    Heard.clear();
    return Child;
  }

  QTemporaryDir Dir;
  std::unique_ptr<TfmMain> Main;
  TLog Heard;
  bool TakeRelease = false;
  int Files = 0;
};

TEST_F(AnnouncementsTest, ANewWindowIsHeardFromItsFirstActivation) {
  Main->NewChild();
  EXPECT_EQ(Heard, TLog{"Activated"});
}

TEST_F(AnnouncementsTest, ALoadIsAnnouncedWithTheWholeImageAsRectangle) {
  TfmChild* W = Main->NewChild();
  Heard.clear();
  // A failed load throws without announcing anything, and the same window can still load a good
  // file afterwards.
  EXPECT_ANY_THROW(W->LoadFromFile(Dir.filePath(QStringLiteral("missing.bmp"))));
  EXPECT_TRUE(Heard.empty());
  W->LoadFromFile(WritePicture(40, 30));
  EXPECT_EQ(Heard, TLog{"ScreenshotLoaded 0,0,40,30"});

  QStringList Messages;
  platform::DialogHooks().Message = [&](const QString& T) { Messages << T; };
  TfmChild* V = Main->NewChild();
  QApplication::clipboard()->setText(QStringLiteral("no picture"));
  // NewChild has already logged an activation, so the log is cleared just before the call under
  // test.
  Heard.clear();
  // Text on the clipboard is reported through the Message hook, once, rather than by an exception
  // or an announcement.
  V->LoadFromClipboard(1);
  EXPECT_TRUE(Heard.empty());
  EXPECT_EQ(Messages.size(), 1);
  TfmChild* U = Main->NewChild();
  QApplication::clipboard()->setImage(Plain(30, 20));
  Heard.clear();
  U->LoadFromClipboard(2);
  EXPECT_EQ(Heard, TLog{"ScreenshotLoaded 0,0,30,20"});
}

TEST_F(AnnouncementsTest, RulerChangesAreAnnouncedOnceTheRectangleIsDrawn) {
  const struct {
    const char* Action;
    void (*Do)(TfmChild*);
    TLog Expected;
  } Cases[] = {
      {"reset button",
       [](TfmChild* W) { W->SpeedButton1->click(); },
       {"SearchRectChanged 0,0,43,33"}},
      {"X marker dragged",
       [](TfmChild* W) { W->XSlider1MouseMove(Qt::LeftButton, 10, 0); },
       {"SearchRectChanged 10,0,30,30"}},
      {"Y marker dragged",
       [](TfmChild* W) { W->YSlider2MouseMove(Qt::LeftButton, 0, -10); },
       {"SearchRectChanged 0,0,40,20"}},
      {"marker moved without the button", [](TfmChild* W) { W->XSlider1MouseMove({}, 10, 0); }, {}},
      {"marker dragged off the ruler",
       [](TfmChild* W) { W->XSlider2MouseMove(Qt::LeftButton, 10, 0); },
       {}},
  };
  for (const auto& C : Cases) {
    // Each case gets a fresh window, so marker positions left by one action cannot affect the
    // next.
    TfmChild* W = Loaded(40, 30);
    C.Do(W);
    EXPECT_EQ(Heard, C.Expected) << C.Action;
  }
}

TEST_F(AnnouncementsTest, ADragIsAnnouncedStepByStep) {
  TfmChild* W = Loaded(60, 40);
  W->ImageMouseDown(Qt::LeftButton, Qt::LeftButton, 5, 5);
  W->ImageMouseMove(Qt::LeftButton, 25, 15);
  W->ImageMouseUp(Qt::LeftButton, Qt::NoButton, 25, 15);
  // The pattern spans press to release: 25-5 by 15-5 gives 20x10. PatternChanged comes last, when
  // Pattern() already returns the new size.
  const TLog Expected{"ImagePressed 5,5 start 0,0", "ImagePointerMoved 25,15 outlined",
                      "ImageReleased 25,15", "PatternResizing 20x10 from 0x0",
                      "PatternChanged 20x10"};
  EXPECT_EQ(Heard, Expected);
}

TEST_F(AnnouncementsTest, AReleaseTakenByAListenerCutsNoPattern) {
  TfmChild* W = Loaded(60, 40);
  W->ImageMouseDown(Qt::LeftButton, Qt::LeftButton, 5, 5);
  W->ImageMouseMove(Qt::LeftButton, 25, 15);
  // Has to be set before the release, because the listener copies it into Taken during that call.
  TakeRelease = true;
  W->ImageMouseUp(Qt::LeftButton, Qt::NoButton, 25, 15);
  EXPECT_EQ(Heard.back(), "ImageReleased 25,15");
  EXPECT_EQ(Size(W->Pattern()), "0x0");
  // The drag outline stays on the displayed image.
  EXPECT_EQ(W->Image->Picture.Image().pixel(5, 5), qRgb(0, 0, 255));
  Heard.clear();
  // Only the left button's release is announced here; a right release stays silent even with
  // TakeRelease still set.
  W->ImageMouseUp(Qt::RightButton, Qt::NoButton, 25, 15);
  EXPECT_TRUE(Heard.empty());
}

TEST_F(AnnouncementsTest, TheSampleAnnouncesPointerMovesAndArrowKeysOnlyWhenShown) {
  TfmChild* W = Loaded(100, 80);
  // While the sample is hidden, arrow keys and sample moves do nothing, and a right-button move
  // over the image reports just the pointer.
  W->FormKeyDown(Qt::Key_Up, Qt::NoModifier);
  W->lbSampleMouseMove(Qt::RightButton, 0, 0);
  W->ImageMouseMove(Qt::RightButton, 50, 40);
  EXPECT_EQ(Heard, TLog{"ImagePointerMoved 50,40"});
  W->lbSample->show();
  Heard.clear();
  const struct {
    int Key;
    const char* Expected;
  } Keys[] = {{Qt::Key_Up, "SampleStepRequested 0,-1"},
              {Qt::Key_Down, "SampleStepRequested 0,1"},
              {Qt::Key_Left, "SampleStepRequested -1,0"},
              {Qt::Key_Right, "SampleStepRequested 1,0"},
              {Qt::Key_A, nullptr}};
  // A null Expected means the key must leave the log empty, as Key_A does.
  for (const auto& K : Keys) {
    Heard.clear();
    W->FormKeyDown(K.Key, Qt::ShiftModifier);
    EXPECT_EQ(Heard, K.Expected ? TLog{K.Expected} : TLog{}) << K.Key;
  }
  Heard.clear();
  W->ImageMouseMove(Qt::RightButton, 50, 40);
  // The sample is centred on the pointer with integer halves: a width of 21 would put its left
  // edge at 50-10=40. It moves before the pointer is announced, so SampleMoved comes first.
  const int X = 50 - W->lbSample->width() / 2, Y = 40 - W->lbSample->height() / 2;
  const TLog Expected{QStringLiteral("SampleMoved %1,%2").arg(X).arg(Y).toStdString(),
                      "ImagePointerMoved 50,40"};
  EXPECT_EQ(Heard, Expected);
}

} // namespace
