// The brevant-tool program itself, started with no display and no platform chosen.
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

#include "brevant_version.h"
#include "program_run.h"

using testsupport::TProgramRun;

namespace {

// Runs the built program as a child process, each test with its own empty home folder and an
// environment it can change without touching the test's own.
class ToolBinary : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Home.isValid());
    Env = QProcessEnvironment::systemEnvironment();
    // The session running the tests may have a display or a platform set. Left in, they would
    // reach the child and it could start normally.
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
      Env.remove(Name);
    Env.insert("HOME", Home.path());
    Env.insert("XDG_CONFIG_HOME", Home.filePath(".config"));
  }

  TProgramRun Run(const QStringList& Args) {
    // Env is passed at each call, so what a test inserts before Run counts for that run.
    return testsupport::RunToEnd(QStringLiteral(BREVANT_BINARY_DIR "/app/brevant-tool"), Args, Env);
  }

  QTemporaryDir Home;
  QProcessEnvironment Env;
};

TEST_F(ToolBinary, VersionAndHelpNeedNoDisplay) {
  const TProgramRun Version = Run({"--version"});
  EXPECT_EQ(Version.Code, 0) << Version.Err;
  EXPECT_EQ(Version.Out, "brevant-tool " BREVANT_VERSION "\n");
  // An empty error stream also shows that no display was tried and complained about.
  EXPECT_EQ(Version.Err, "");
  for (const char* Option : {"--help", "-h"}) {
    const TProgramRun Help = Run({Option});
    EXPECT_EQ(Help.Code, 0) << Option << ": " << Help.Err;
    EXPECT_EQ(Help.Out.rfind("Usage: brevant-tool ", 0), 0u) << Option;
    EXPECT_EQ(Help.Err, "") << Option;
  }
}

TEST_F(ToolBinary, WithoutAnXDisplayItSaysItNeedsX11AndExitsTwo) {
  struct TCase {
    const char* What;
    std::vector<std::pair<const char*, const char*>> Set;
    QStringList Args;
  };
  const TCase Cases[] = {
      {"no DISPLAY", {}, {}},
      {"a DISPLAY no server answers", {{"DISPLAY", ":9999"}}, {}},
      {"a Wayland display and no X", {{"WAYLAND_DISPLAY", "brevant-none"}}, {}},
      {"xcb asked for", {{"QT_QPA_PLATFORM", "xcb"}}, {}},
      {"-display naming a dead server", {{"DISPLAY", ":9999"}}, {"-display", ":9998"}},
  };
  for (const TCase& C : Cases) {
    // Called again by hand to build Env afresh. Otherwise the DISPLAY of the second case would
    // still be set in the third, which is about having none.
    SetUp();
    for (const auto& [Name, Value] : C.Set)
      Env.insert(Name, Value);
    const TProgramRun R = Run(C.Args);
    // Two is the code for a run that could not start, the same as for a refused argument below.
    EXPECT_EQ(R.Code, 2) << C.What << ": " << R.Err;
    EXPECT_EQ(R.Out, "") << C.What;
    EXPECT_EQ(R.Err.rfind("brevant-tool: needs an X11 session (XWayland works)", 0), 0u)
        << C.What << ": " << R.Err;
    EXPECT_EQ(R.Err.find('\n'), R.Err.size() - 1) << C.What << ": one line, got " << R.Err;
    // This word comes from Qt's own text about a platform plugin that fails to start. Its absence
    // shows that our message came instead of Qt's, not after it.
    EXPECT_EQ(R.Err.find("Reinstalling"), std::string::npos) << C.What;
  }
}

TEST_F(ToolBinary, AChosenPlatformIsKeptAndUnknownArgumentsAreRefused) {
  // Offscreen needs no display: the program starts, then refuses what neither it nor Qt knows.
  for (const char* Arg : {"--bogus", "picture.bmp"}) {
    // Env lasts through the loop; the second insert just replaces the same value.
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    const TProgramRun R = Run({Arg});
    EXPECT_EQ(R.Code, 2) << Arg << ": " << R.Err;
    EXPECT_NE(R.Err.find(std::string("unknown argument \"") + Arg + "\""), std::string::npos)
        << R.Err;
  }
  // The same through Qt's own option.
  Env.remove("QT_QPA_PLATFORM");
  // With the variable gone, only the argument can select offscreen. "--bogus" must still be the
  // word named, not "-platform" or its value.
  const TProgramRun R = Run({"-platform", "offscreen", "--bogus"});
  EXPECT_EQ(R.Code, 2) << R.Err;
  EXPECT_NE(R.Err.find("unknown argument \"--bogus\""), std::string::npos) << R.Err;
}

} // namespace
