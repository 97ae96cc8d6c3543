// Text drawn by other programs' toolkits is found where they drew it: a Qt Widgets label (the
// default font, which kerns) and a GTK 3 label, each with fontconfig's smoothing off and on,
// and Tk labels at the X server's 100 dpi. Each by its named rendering and by Auto; other
// sizes, faces and colours, and a solid area of the ink colour, give nothing.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

#include "bitmap.h"
#include "funcs.h"
#include "textfont.h"
#include "x11_helpers.h"

namespace {

const QString Text = "Valve Tower AVery Yes";
// The labels are placed here, their text 10 pixels inside.
constexpr int LabelX = 100, LabelY = 100;
const char* const AroundLabels = "90,90,400,60";

enum class TProgram { Qt, Gtk, Tk };

struct TCase {
  const char* Name;
  TProgram Program;
  bool Smoothing;    // fontconfig's antialias for the other program
  const char* Named; // the rendering that draws as it does
  int TextX;         // where its text starts
};

QString HelperScript(const char* Name) {
  return QDir(QString(BREVANT_TEST_DATA) + "/../x11/helpers").absoluteFilePath(Name);
}

// Debian's Python, where python3-gi and python3-tk are installed.
QString Python() {
  const QString Debian = QStandardPaths::findExecutable("python3", {"/usr/bin"});
  return Debian.isEmpty() ? QStandardPaths::findExecutable("python3") : Debian;
}

bool PythonHas(const char* Module) {
  QProcess P;
  P.start(Python(), {"-c", QString("import %1").arg(Module)});
  return P.waitForFinished(20000) && P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
}

class TextByToolkit : public ::testing::TestWithParam<TCase> {
protected:
  void SetUp() override {
    if (!x11test::OnX11()) GTEST_SKIP() << "needs an X server";
    const TCase& C = GetParam();
    if (C.Program == TProgram::Gtk && !PythonHas("gi")) GTEST_SKIP() << "python3-gi is missing";
    if (C.Program == TProgram::Tk && !PythonHas("tkinter")) GTEST_SKIP() << "python3-tk is missing";
    ASSERT_TRUE(Dir.isValid());
  }

  // The other program with fontconfig's smoothing as the case says; its first line of output.
  QString Start(x11test::TOtherProgram& Other, const QString& Program, const QStringList& Args) {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    if (!GetParam().Smoothing) {
      const QString Config = Dir.filePath("no-smoothing.conf");
      QFile F(Config);
      EXPECT_TRUE(F.open(QIODevice::WriteOnly));
      F.write(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="font"><edit name="antialias" mode="assign"><bool>false</bool></edit></match>
</fontconfig>
)");
      F.close();
      Env.insert("FONTCONFIG_FILE", Config);
    }
    Other.Process.setProcessEnvironment(Env);
    Other.Process.start(Program, Args);
    EXPECT_TRUE(Other.Process.waitForStarted(10000));
    QString Line;
    x11test::WaitUntil(
        [&] {
          if (Other.Process.canReadLine()) Line = QString::fromUtf8(Other.Process.readLine());
          return !Line.isEmpty() || Other.Process.state() == QProcess::NotRunning;
        },
        20000);
    return Line.trimmed();
  }

  QTemporaryDir Dir;
};

} // namespace

TEST_P(TextByToolkit, IsFoundByItsRenderingAndByAuto) {
  const TCase& C = GetParam();
  x11test::TOtherProgram Other;
  platform::TTextLook Look;
  Look.Font = {"DejaVu Sans", 10, funcs::clBlack, 0};
  switch (C.Program) {
  case TProgram::Qt: {
    const QString Info = Start(Other, QString(BREVANT_BINARY_DIR) + "/tests/qt_label",
                               {QString::number(LabelX), QString::number(LabelY), Text});
    // "FAMILY;POINTS": the application's default font, whatever this machine makes it.
    const QStringList Parts = Info.split(';');
    ASSERT_EQ(Parts.size(), 2) << Info.toStdString();
    Look.Font.Name = Parts[0].toStdString();
    funcs::TTextRendering Size;
    std::string Error;
    ASSERT_TRUE(funcs::TextToSize(Parts[1].toStdString(), Look.Font.Size, Size, Error)) << Error;
    Look.Rendering.Points = Size.Points;
    break;
  }
  case TProgram::Gtk:
    Start(Other, Python(),
          {HelperScript("gtk_label.py"), QString::number(LabelX), QString::number(LabelY),
           "10pt DejaVu Sans", Text});
    break;
  case TProgram::Tk: {
    const QString Dpi = Start(Other, Python(),
                              {HelperScript("tk_label.py"), QString::number(LabelX),
                               QString::number(LabelY), "DejaVu Sans", "10", Text});
    // Tk turns points into pixels at the screen's physical resolution.
    Look.Dpi = Dpi.toDouble();
    ASSERT_GT(Look.Dpi, 0) << Dpi.toStdString();
    break;
  }
  }
  const funcs::TNamedRendering* Named = funcs::FindNamedRendering(C.Named);
  ASSERT_NE(Named, nullptr);
  platform::TTextLook Explicit = Look;
  const double Points = Explicit.Rendering.Points;
  Explicit.Rendering = Named->Rendering;
  Explicit.Rendering.Points = Points;

  const std::string Wanted = Text.toStdString();
  std::string Result;
  funcs::TFastDIB Screen;
  // The other program needs a moment to map and draw.
  ASSERT_TRUE(x11test::WaitUntil(
      [&] {
        Screen = x11test::GrabScreenDib();
        return funcs::FindTextIn(Screen, Wanted, Explicit, false, "", Result);
      },
      20000))
      << "not found as " << C.Named;
  const funcs::TRects Hits = funcs::ResultTextToEdgeRects(Result);
  ASSERT_EQ(Hits.size(), 1u) << Result;
  EXPECT_EQ(Hits[0].Left, C.TextX) << Result;
  EXPECT_NEAR(Hits[0].Top, LabelY + 10, 2) << Result;
  EXPECT_EQ(Hits[0].Right - Hits[0].Left, platform::MeasureText(Explicit, Text).Width);

  std::string AutoResult;
  funcs::TTextRendering Matched;
  ASSERT_TRUE(funcs::FindTextAutoIn(Screen, Wanted, Look, false, "", AutoResult, Matched));
  EXPECT_EQ(AutoResult, Result);
  EXPECT_EQ(funcs::RenderingName(Matched), C.Named);

  // Not another size, face or colour of the same text, by the same rendering or by Auto.
  const auto NotFound = [&](platform::TTextLook Other, const char* What) {
    std::string R;
    EXPECT_FALSE(funcs::FindTextIn(Screen, Wanted, Other, false, AroundLabels, R)) << What;
    Other.Rendering.Tolerance = -1;
    EXPECT_FALSE(funcs::FindTextAutoIn(Screen, Wanted, Other, false, AroundLabels, R, Matched))
        << What << " by Auto: " << R << " as " << funcs::RenderingName(Matched);
  };
  platform::TTextLook Bigger = Explicit;
  if (Bigger.Rendering.Points > 0) Bigger.Rendering.Points += 1;
  Bigger.Font.Size += 1;
  NotFound(Bigger, "one point larger");
  platform::TTextLook Serif = Explicit;
  Serif.Font.Name = "DejaVu Serif";
  NotFound(Serif, "another face");
  platform::TTextLook Red = Explicit;
  Red.Font.Color = funcs::clRed;
  NotFound(Red, "another colour");
}

INSTANTIATE_TEST_SUITE_P(
    Toolkits, TextByToolkit,
    ::testing::Values(TCase{"QtUnsmoothed", TProgram::Qt, false, "qt", LabelX + 10},
                      TCase{"QtSmoothed", TProgram::Qt, true, "qt-smooth", LabelX + 10},
                      TCase{"GtkUnsmoothed", TProgram::Gtk, false, "gtk", LabelX + 10},
                      TCase{"GtkSmoothed", TProgram::Gtk, true, "gtk-smooth", LabelX + 10},
                      TCase{"TkUnsmoothed", TProgram::Tk, false, "exact", LabelX + 11}),
    [](const ::testing::TestParamInfo<TCase>& Info) { return std::string(Info.param.Name); });

// A solid area of the ink colour is no text: the black root window holds black text nowhere.
TEST(TextOnScreen, ASolidAreaOfTheInkColourHoldsNoText) {
  if (!x11test::OnX11()) GTEST_SKIP() << "needs an X server";
  const funcs::TFastDIB Screen = x11test::GrabScreenDib();
  const int X = Screen.Width() - 300, Y = Screen.Height() - 200;
  ASSERT_GT(X, 0);
  const std::string Rect = std::to_string(X) + "," + std::to_string(Y) + ",300,200";
  for (const char* Named : {"exact", "qt", "qt-smooth", "gtk-smooth"}) {
    platform::TTextLook Look;
    Look.Font = {"DejaVu Sans", 9, funcs::clBlack, 0};
    Look.Rendering = funcs::FindNamedRendering(Named)->Rendering;
    std::string Result;
    EXPECT_FALSE(funcs::FindTextIn(Screen, "OK", Look, false, Rect, Result)) << Named << Result;
  }
}
