// The tool windows' positions: saved on close, restored after start-up.
#include <QFile>
#include <QFileInfo>

#include "TfmImageSearch.h"
#include "TfmSearchRect.h"
#include "TfmTextSearch.h"
#include "tools_fixture.h"

namespace {

const char* const Names[] = {"TextToolX",  "TextToolY", "ImageToolX",
                             "ImageToolY", "RectToolX", "RectToolY"};

class ToolPositionsTest : public ToolsTest {
protected:
  QString IniFile() const { return Home.filePath(".config/Quillon.ini"); }
  static QList<QWidget*> Tools() { return {fmTextSearch, fmImageSearch, fmSearchRect}; }
  static QList<QPoint> Positions() {
    QList<QPoint> P;
    for (QWidget* T : Tools())
      P << T->pos();
    return P;
  }
  void WriteIni(const QList<std::pair<QString, QString>>& Values) {
    QFile F(IniFile());
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QSettings returns the keys of the General section without a group prefix, which is why the
    // names can be used bare.
    F.write("[General]\n");
    for (const auto& [K, V] : Values)
      F.write((K + "=" + V + "\n").toUtf8());
  }
  // A restart: the windows made again and shown, which restores the positions.
  void Restart() { Start(); }
};

TEST_F(ToolPositionsTest, FirstRunKeepsTheDesignedPositions) {
  ASSERT_FALSE(QFileInfo::exists(IniFile()));
  EXPECT_EQ(fmTextSearch->pos(), QPoint(647, 148));
  EXPECT_EQ(fmImageSearch->pos(), QPoint(596, 351));
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(ToolPositionsTest, PositionsRoundTripIncludingNegativeOnes) {
  const QList<QPoint> Wanted = {{-120, -40}, {10, 20}, {-1, 700}};
  for (int I = 0; I < 3; ++I)
    Tools()[I]->move(Wanted[I]);
  fmImageSearch->hide(); // a hidden tool keeps its last position
  EXPECT_TRUE(fmMain->FormClose());
  ASSERT_TRUE(QFileInfo::exists(IniFile()));
  {
    QSettings S(IniFile(), QSettings::IniFormat);
    // Two values for each of three tools and nothing else in the file.
    EXPECT_EQ(S.allKeys().size(), 6);
    for (int I = 0; I < 6; ++I) {
      const QPoint P = Wanted[I / 2];
      EXPECT_EQ(S.value(Names[I]).toInt(), I % 2 ? P.y() : P.x()) << Names[I];
    }
  }
  Restart();
  for (QWidget* T : Tools()) {
    T->hide();
    // Moves the windows away from the restored places, so that the FormShow below has to read the
    // file again to pass.
    T->move(0, 0);
  }
  fmMain->FormShow();
  EXPECT_EQ(Positions(), Wanted);
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(ToolPositionsTest, ReadingStopsAtTheFirstBadValue) {
  const struct {
    QList<std::pair<QString, QString>> Values;
    const char* Error;
    int Applied; // values applied before the bad one
  } Cases[] = {
      {{{"TextToolX", "5"},
        {"TextToolY", "6"},
        {"ImageToolY", "8"},
        {"RectToolX", "9"},
        {"RectToolY", "10"}},
       "Failed to get data for 'ImageToolX'",
       2},
      {{{"TextToolX", "5"}, {"TextToolY", "abc"}}, "Invalid data type for 'TextToolY'", 1},
      {{{"TextToolX", "2147483648"}}, "Invalid data type for 'TextToolX'", 0},
      {{}, "Failed to get data for 'TextToolX'", 0},
  };
  // The values are read in the order of Names and applied one by one. In the first case 5 and 6
  // reach the text tool, ImageToolX is absent, and the 8, 9 and 10 after it are not used. In the
  // third, 2147483648 is one more than a 32-bit int holds.
  for (const auto& C : Cases) {
    WriteIni(C.Values);
    Errors.clear();
    Restart();
    // Exactly one message, because reading ends at the first bad value.
    EXPECT_EQ(Errors, QStringList{C.Error});
    const QList<QPoint> P = Positions();
    EXPECT_EQ(P[0].x(), C.Applied >= 1 ? 5 : 647) << C.Error;
    EXPECT_EQ(P[0].y(), C.Applied >= 2 ? 6 : 148) << C.Error;
    EXPECT_EQ(P[1], QPoint(596, 351)) << C.Error;
  }
}

TEST_F(ToolPositionsTest, AFailedWriteKeepsTheMainWindowOpen) {
  // A folder where the file should be: no write can succeed, whoever runs the test.
  QDir().mkpath(IniFile());
  EXPECT_FALSE(fmMain->FormClose());
  // One error and not six: writing also stops at the first failure.
  EXPECT_EQ(Errors, QStringList{"Failed to set data for 'TextToolX'"});
  // With the empty folder gone the same call can create the file, so closing is possible again.
  QDir().rmdir(IniFile());
  Errors.clear();
  EXPECT_TRUE(fmMain->FormClose());
  EXPECT_TRUE(Errors.isEmpty());
  EXPECT_TRUE(QFileInfo(IniFile()).isFile());
}

} // namespace
