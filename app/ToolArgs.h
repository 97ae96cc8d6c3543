// brevant-tool's command line and the choice of Qt platform, settled before the application
// object exists: --help and --version work with no display at all, and a missing X display is
// reported instead of Qt's abort.
#pragma once

#include <string>
#include <vector>

namespace app {

enum class TAction { Run, Help, Version };

struct TToolArgs {
  TAction Action = TAction::Run;
  // What the Qt options -platform and -display name; they stay in the arguments for Qt.
  std::string Platform;
  bool DisplayGiven = false;
  std::string Display;
};

// Our own options (--help, -h, --version); everything else is Qt's.
TToolArgs ParseToolArgs(const std::vector<std::string>& Args);

std::string VersionText();
std::string HelpText();

enum class TPlatform {
  AsIs,     // the platform the user chose
  Xcb,      // none chosen and an X display answers: X11, also on a Wayland desktop
  NoDisplay // X11 wanted and no X display answers
};
// Requested: the -platform option, else $QT_QPA_PLATFORM (empty: none chosen).
TPlatform ChoosePlatform(const std::string& Requested, bool X11Reachable);

// The one line for stderr when no X display answers; Display is the name tried (empty: none).
std::string NoDisplayMessage(const std::string& Display);
// The one line for stderr for an argument neither we nor Qt know.
std::string UnknownArgumentMessage(const std::string& Arg);

} // namespace app
