// brevant-find: searches a picture for an image pattern or a drawn text, for scripts.
#include <QCoreApplication>
#include <QGuiApplication>

#include <csignal>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli.h"
#include "messages.h"
#include "sources.h"
#include "translations.h"

namespace {

// Scripts read stderr as our one-line messages; Qt's own chatter (a missing XDG_RUNTIME_DIR,
// an image plugin's "libpng error") is no error of the search: a picture that cannot be read
// gets our own line. Critical and fatal messages still get through.
void QuietQtMessages(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
  if (Type == QtDebugMsg || Type == QtInfoMsg || Type == QtWarningMsg) return;
  std::cerr << "brevant-find: " << Message.toStdString() << std::endl;
}

// Input files are mapped, not copied; another program truncating one while we read it makes
// the vanished pages fault. That is an unreadable input, not a crash.
// The handler only writes: the line is made, in the user's language, before any file is read.
std::string VanishedMessage = "brevant-find: an input file was truncated while being read\n";

void InputVanished(int) {
  [[maybe_unused]] const auto Written =
      write(STDERR_FILENO, VanishedMessage.data(), VanishedMessage.size());
  _exit(cli::ExitError);
}

} // namespace

int main(int argc, char** argv) {
  std::signal(SIGBUS, InputVanished);
  std::vector<std::string> Args;
  for (int I = 1; I < argc; ++I)
    Args.emplace_back(argv[I]);

  // Our arguments are not Qt's: a text such as "-platform" must not reach it.
  static char ProgramName[] = "brevant-find";
  int QtArgc = 1;
  char* QtArgv[] = {ProgramName, nullptr};

  // Usage errors, --help and --version need no display, only the translations.
  cli::TOptions Options;
  std::string Error;
  if (!cli::ParseArgs(Args, Options, Error) || Options.Mode == cli::TMode::Help ||
      Options.Mode == cli::TMode::Version) {
    QCoreApplication Texts(QtArgc, QtArgv);
    platform::LoadTranslations();
    return cli::Run(Args, std::cout, std::cerr);
  }

  // Without a display the offscreen platform still reads files and draws text; --screen and
  // --clipboard then say that they need X11.
  qInstallMessageHandler(QuietQtMessages);
  cli::PreparePlatform();
  QGuiApplication App(QtArgc, QtArgv);
  platform::LoadTranslations();
  VanishedMessage = std::string(cli::Prefix) +
                    cli::Fill(QCoreApplication::translate(
                        "brevant-find", "an input file was truncated while being read")) +
                    "\n";
  return cli::Run(Args, std::cout, std::cerr);
}
