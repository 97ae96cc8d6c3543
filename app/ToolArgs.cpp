/*
 * Turns the command line and the X display's state into decisions and texts that the caller acts
 * on; apart from translation lookups, nothing here prints, exits or touches the environment. The
 * parse result comes first: its action may end the run early, and its platform and display names
 * lead to the platform choice. When that choice is NoDisplay, the display name goes into the error
 * text. Messages are put together as std::string, so bytes from the command line reach the
 * terminal unchanged.
 */
#include "ToolArgs.h"

#include <QCoreApplication>

#include "brevant_version.h"

namespace app {

namespace {

// A text in the user's language with %1 replaced by Value as it is: a name from the command
// line need not be UTF-8.
std::string With(const QString& Text, const std::string& Value) {
  std::string S = Text.toStdString();
  // Only the first %1 is replaced and the inserted value is not scanned again, so a display name
  // that itself contains %1 stays intact. A text without %1 comes back unchanged.
  if (const std::size_t At = S.find("%1"); At != std::string::npos) S.replace(At, 2, Value);
  return S;
}

} // namespace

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
      // Tells an empty name given on purpose from no option at all: the caller falls back to
      // $DISPLAY only when this is false.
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
  return QCoreApplication::translate(
             "brevant-tool",
             "Usage: brevant-tool [OPTION]... [QT-OPTION]...\n"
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
             "program could not capture.\n")
      .toStdString();
}

// With X reachable, "" gives Xcb and "xcb:nograb" gives AsIs; without it both give NoDisplay.
// "wayland" gives AsIs either way. Without a colon, find returns npos and substr keeps the whole
// name.
TPlatform ChoosePlatform(const std::string& Requested, bool X11Reachable) {
  // "xcb" may carry plugin options after a colon ("xcb:nograb").
  const bool WantsX11 = Requested.empty() || Requested.substr(0, Requested.find(':')) == "xcb";
  if (WantsX11 && !X11Reachable) return TPlatform::NoDisplay;
  return Requested.empty() ? TPlatform::Xcb : TPlatform::AsIs;
}

// Filled in two steps: the display name goes into the reason, then the reason into the outer
// sentence.
std::string NoDisplayMessage(const std::string& Display) {
  const std::string Reason =
      Display.empty()
          ? QCoreApplication::translate("brevant-tool", "DISPLAY is not set").toStdString()
          : With(QCoreApplication::translate("brevant-tool", "cannot connect to X display \"%1\""),
                 Display);
  return "brevant-tool: " +
         With(QCoreApplication::translate("brevant-tool",
                                          "needs an X11 session (XWayland works); %1"),
              Reason) +
         "\n";
}

std::string UnknownArgumentMessage(const std::string& Arg) {
  return "brevant-tool: " +
         With(QCoreApplication::translate("brevant-tool", "unknown argument \"%1\" (see --help)"),
              Arg) +
         "\n";
}

} // namespace app
