// brevant-tool's own options and its choice of platform, read before Qt starts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ToolArgs.h"
#include "brevant_version.h"

using namespace app;

namespace {

// One command line, without the program's name, and what parsing it must give. DisplayGiven stands
// apart from Display, so the table can say that no display was named at all.
struct TArgsCase {
  std::vector<std::string> Args;
  TAction Action;
  std::string Platform;
  bool DisplayGiven;
  std::string Display;
};

TEST(ToolArgs, OurOptionsAndQtsPlatformAndDisplay) {
  const TArgsCase Cases[] = {
      {{}, TAction::Run, "", false, ""},
      {{"--help"}, TAction::Help, "", false, ""},
      {{"-h"}, TAction::Help, "", false, ""},
      {{"--version"}, TAction::Version, "", false, ""},
      {{"--version", "--help"}, TAction::Help, "", false, ""},
      {{"-style", "fusion", "--version"}, TAction::Version, "", false, ""},
      {{"-platform", "offscreen"}, TAction::Run, "offscreen", false, ""},
      {{"--platform", "wayland"}, TAction::Run, "wayland", false, ""},
      {{"-display", ":3"}, TAction::Run, "", true, ":3"},
      {{"--display", ":4", "-platform", "xcb"}, TAction::Run, "xcb", true, ":4"},
      // An option without its value is Qt's to refuse, not ours to read past the end.
      {{"-platform"}, TAction::Run, "", false, ""},
      {{"-display"}, TAction::Run, "", false, ""},
      // Only whole words are ours.
      {{"--helpme", "--versions"}, TAction::Run, "", false, ""},
  };
  for (const TArgsCase& C : Cases) {
    std::string Line;
    // Only for the failure messages: the joined words tell which row failed.
    for (const std::string& A : C.Args)
      Line += A + " ";
    // Parsing reports no failure here. Words that are not ours, such as "-style fusion" or
    // "--helpme", leave the result as if they were absent.
    const TToolArgs R = ParseToolArgs(C.Args);
    EXPECT_EQ(R.Action, C.Action) << Line;
    EXPECT_EQ(R.Platform, C.Platform) << Line;
    EXPECT_EQ(R.DisplayGiven, C.DisplayGiven) << Line;
    EXPECT_EQ(R.Display, C.Display) << Line;
  }
}

TEST(ToolArgs, PlatformFollowsTheUsersChoiceElseX11WhenItAnswers) {
  struct TCase {
    const char* Requested;
    bool Reachable;
    TPlatform Expected;
  } const Cases[] = {
      {"", true, TPlatform::Xcb},
      {"", false, TPlatform::NoDisplay},
      {"xcb", true, TPlatform::AsIs},
      {"xcb", false, TPlatform::NoDisplay},
      {"xcb:nograb", false, TPlatform::NoDisplay},
      {"offscreen", false, TPlatform::AsIs},
      {"offscreen", true, TPlatform::AsIs},
      {"wayland", true, TPlatform::AsIs},
      {"wayland", false, TPlatform::AsIs},
      {"xcbx", false, TPlatform::AsIs},
  };
  // "xcb" counts with or without options after a colon: "xcb:nograb" with nothing reachable gives
  // NoDisplay. "xcbx" is another name, so it stays AsIs even then. Only an empty request is turned
  // into Xcb.
  for (const TCase& C : Cases)
    EXPECT_EQ(ChoosePlatform(C.Requested, C.Reachable), C.Expected)
        << '"' << C.Requested << "\" reachable " << C.Reachable;
}

TEST(ToolArgs, VersionIsOneLineWithTheProjectsVersion) {
  // The literals around the macro join at compile time, so BREVANT_VERSION has to be a string
  // literal.
  EXPECT_EQ(VersionText(), "brevant-tool " BREVANT_VERSION "\n");
  EXPECT_TRUE(std::string(BREVANT_VERSION).find_first_not_of("0123456789.") == std::string::npos)
      << BREVANT_VERSION;
}

TEST(ToolArgs, HelpIsGnuStyleWithinEightyColumns) {
  const std::string Help = HelpText();
  // rfind from position 0 can match only at the very start, so this asks whether the text begins
  // with the words.
  EXPECT_EQ(Help.rfind("Usage: brevant-tool ", 0), 0u);
  EXPECT_NE(Help.find("--help"), std::string::npos);
  EXPECT_NE(Help.find("--version"), std::string::npos);
  EXPECT_NE(Help.find("X11"), std::string::npos);
  ASSERT_EQ(Help.back(), '\n');
  std::istringstream Lines(Help);
  // getline drops the line break, so the size is the text alone; 79 leaves the last of eighty
  // columns free.
  for (std::string Line; std::getline(Lines, Line);)
    EXPECT_LE(Line.size(), 79u) << Line;
}

TEST(ToolArgs, MessagesAreOneLineNamingTheProgram) {
  for (const std::string& M :
       {NoDisplayMessage(""), NoDisplayMessage(":7"), UnknownArgumentMessage("--bogus")}) {
    EXPECT_EQ(M.rfind("brevant-tool: ", 0), 0u) << M;
    // The first line break is also the last character: one line, and it is ended.
    EXPECT_EQ(M.find('\n'), M.size() - 1) << M;
  }
  EXPECT_NE(NoDisplayMessage("").find("X11 session (XWayland works)"), std::string::npos);
  // The display is shown in quotes, and only a named one can be: the empty name above gets the
  // general message.
  EXPECT_NE(NoDisplayMessage(":7").find("\":7\""), std::string::npos);
  EXPECT_NE(UnknownArgumentMessage("--bogus").find("--bogus"), std::string::npos);
}

} // namespace
