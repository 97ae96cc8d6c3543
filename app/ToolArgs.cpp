#include "ToolArgs.h"

#include "brevant_version.h"

namespace app {

TToolArgs ParseToolArgs(const std::vector<std::string>& Args) {
  TToolArgs Result;
  bool Help = false, Version = false;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    if (Arg == "--help" || Arg == "-h")
      Help = true;
    else if (Arg == "--version")
      Version = true;
    // Qt reads both "-platform NAME" and "--platform NAME".
    else if ((Arg == "-platform" || Arg == "--platform") && I + 1 < Args.size())
      Result.Platform = Args[++I];
    else if ((Arg == "-display" || Arg == "--display") && I + 1 < Args.size()) {
      Result.DisplayGiven = true;
      Result.Display = Args[++I];
    }
  }
  // --help wins over --version, as with GNU programs.
  if (Help)
    Result.Action = TAction::Help;
  else if (Version)
    Result.Action = TAction::Version;
  return Result;
}

std::string VersionText() {
  return "brevant-tool " BREVANT_VERSION "\n";
}

std::string HelpText() {
  return "Usage: brevant-tool [OPTION]... [QT-OPTION]...\n"
         "Capture another program's window (hot key Shift+F9, the clipboard or a file)\n"
         "and work out what a screen-search script needs: the search rectangle, an image\n"
         "pattern, and the font, size, colour and style of a text, with the same\n"
         "exact-pixel searches the script runs.\n"
         "\n"
         "      --capture  capture now in the running program, as Shift+F9 does\n"
         "                 (starts the program when none runs)\n"
         "  -h, --help     display this help and exit\n"
         "      --version  output version information and exit\n"
         "\n"
         "Qt's own options (such as -style NAME or -display NAME) are passed on to Qt.\n"
         "\n"
         "The program needs an X11 session (XWayland works); on a Wayland desktop it\n"
         "runs on XWayland unless QT_QPA_PLATFORM says otherwise. brevant-find runs the\n"
         "same searches from a shell script.\n"
         "\n"
         "Exit status: 0 when the program ends normally, 2 when the command line is\n"
         "wrong or no X display can be reached; with --capture, 1 when the running\n"
         "program could not capture.\n";
}

TPlatform ChoosePlatform(const std::string& Requested, bool X11Reachable) {
  // "xcb" may carry plugin options after a colon ("xcb:nograb").
  const bool WantsX11 = Requested.empty() || Requested.substr(0, Requested.find(':')) == "xcb";
  if (WantsX11 && !X11Reachable) return TPlatform::NoDisplay;
  return Requested.empty() ? TPlatform::Xcb : TPlatform::AsIs;
}

std::string NoDisplayMessage(const std::string& Display) {
  const std::string Reason = Display.empty() ? std::string("DISPLAY is not set")
                                             : "cannot connect to X display \"" + Display + "\"";
  return "brevant-tool: needs an X11 session (XWayland works); " + Reason + "\n";
}

std::string UnknownArgumentMessage(const std::string& Arg) {
  return "brevant-tool: unknown argument \"" + Arg + "\" (see --help)\n";
}

} // namespace app
