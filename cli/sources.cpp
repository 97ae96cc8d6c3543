#include "sources.h"

#include <QGuiApplication>
#include <QImage>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bitmap.h"
#include "capture.h"
#include "dib_reader.h"
#include "mapped_file.h"
#include "messages.h"
#include "picture_file.h"
#include "textfont.h"
#include "x11.h"

namespace cli {

namespace {

std::string Reason(int Error) {
  return std::strerror(Error);
}

// How messages name the file.
std::string Named(const std::string& Path) {
  return Path == StdinName
             ? Fill(QCoreApplication::translate("brevant-find", "'-' (standard input)"))
             : Quoted(Path);
}

// Closes the descriptor it opened; standard input stays open.
class TFileDescriptor {
public:
  explicit TFileDescriptor(int Fd, bool Owned) : FFd(Fd), FOwned(Owned) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() {
    if (FOwned && FFd >= 0) ::close(FFd);
  }
  int Get() const { return FFd; }

private:
  int FFd;
  bool FOwned;
};

// A file of a kind that ends and that the user may name: not a device, not a folder.
bool Readable(mode_t Mode) {
  return S_ISREG(Mode) || S_ISFIFO(Mode) || S_ISSOCK(Mode);
}

void RefuseKind(mode_t Mode, const std::string& Label) {
  if (S_ISDIR(Mode))
    throw EFileError(
        Fill(QCoreApplication::translate("brevant-find", "%1 is a directory"), {Label}));
  if (!Readable(Mode))
    throw EFileError(
        Fill(QCoreApplication::translate("brevant-find", "%1 is not a regular file"), {Label}));
}

// Standard error goes nowhere while it lives. Image libraries (libpng) write their complaints
// straight to it, past Qt's message handler; the picture's failure is reported by our own line.
class TQuietStderr {
public:
  TQuietStderr() {
    std::fflush(stderr);
    FSaved = ::dup(STDERR_FILENO);
    const int Null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (FSaved >= 0 && Null >= 0) ::dup2(Null, STDERR_FILENO);
    if (Null >= 0) ::close(Null);
  }
  TQuietStderr(const TQuietStderr&) = delete;
  TQuietStderr& operator=(const TQuietStderr&) = delete;
  ~TQuietStderr() {
    if (FSaved < 0) return;
    std::fflush(stderr);
    ::dup2(FSaved, STDERR_FILENO);
    ::close(FSaved);
  }

private:
  int FSaved = -1;
};

bool IsBmp(const std::vector<std::uint8_t>& Bytes) {
  return Bytes.size() >= 2 && Bytes[0] == 'B' && Bytes[1] == 'M';
}

// Everything up to the end, in pieces of First bytes and then of a mebibyte, joined at the end:
// an endless input is refused when MaxFileBytes have come, without ever holding twice as much.
std::vector<std::uint8_t> ReadAll(int Fd, std::size_t First, const std::string& Label) {
  std::vector<std::vector<std::uint8_t>> Pieces;
  std::size_t Total = 0;
  for (bool End = false; !End;) {
    std::vector<std::uint8_t> Piece(Pieces.empty() ? First : std::size_t(1) << 20);
    std::size_t Filled = 0;
    while (Filled < Piece.size()) {
      const ssize_t Got = ::read(Fd, Piece.data() + Filled, Piece.size() - Filled);
      if (Got < 0 && errno == EINTR) continue;
      if (Got < 0)
        throw EFileError(Fill(QCoreApplication::translate("brevant-find", "cannot read %1: %2"),
                              {Label, Reason(errno)}));
      if (Got == 0) {
        End = true;
        break;
      }
      Filled += std::size_t(Got);
      if (Total + Filled > MaxFileBytes)
        throw EInput(Fill(QCoreApplication::translate("brevant-find", "%1 is too large"), {Label}));
    }
    Piece.resize(Filled);
    Total += Filled;
    Pieces.push_back(std::move(Piece));
  }
  if (Pieces.size() == 1) return std::move(Pieces.front());
  std::vector<std::uint8_t> Bytes;
  Bytes.reserve(Total);
  for (auto& Piece : Pieces) {
    Bytes.insert(Bytes.end(), Piece.begin(), Piece.end());
    std::vector<std::uint8_t>().swap(Piece);
  }
  return Bytes;
}

} // namespace

std::vector<std::uint8_t> ReadNamedFile(const std::string& Path, const std::string& What) {
  if (Path.empty())
    throw EInput(
        Fill(QCoreApplication::translate("brevant-find", "%1 file name is empty"), {What}));
  //: %1 is "pattern" or "input", %2 the file's name in quotes.
  const std::string Label =
      Fill(QCoreApplication::translate("brevant-find", "%1 file %2"), {What, Named(Path)});
  const bool Stdin = Path == StdinName;
  int Fd = STDIN_FILENO;
  if (!Stdin) {
    // Looked at before opening: opening a device may do something, a FIFO waits for a writer.
    struct stat Before {};
    if (::stat(Path.c_str(), &Before) != 0) {
      const int Error = errno;
      if (Error == ENOENT)
        throw EFileError(
            Fill(QCoreApplication::translate("brevant-find", "%1 not found"), {Label}));
      throw EFileError(Fill(QCoreApplication::translate("brevant-find", "cannot open %1: %2"),
                            {Label, Reason(Error)}));
    }
    RefuseKind(Before.st_mode, Label);
    Fd = ::open(Path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0)
      throw EFileError(Fill(QCoreApplication::translate("brevant-find", "cannot open %1: %2"),
                            {Label, Reason(errno)}));
  }
  const TFileDescriptor File(Fd, !Stdin);

  // What was opened, which may not be what was looked at a moment before.
  struct stat Opened {};
  if (::fstat(File.Get(), &Opened) != 0)
    throw EFileError(Fill(QCoreApplication::translate("brevant-find", "cannot read %1: %2"),
                          {Label, Reason(errno)}));
  if (!Stdin) RefuseKind(Opened.st_mode, Label);
  if (S_ISREG(Opened.st_mode) && std::uintmax_t(Opened.st_size) > MaxFileBytes)
    throw EInput(Fill(QCoreApplication::translate("brevant-find", "%1 is too large"), {Label}));

  // A regular file is read in one piece of its size; what has no size, in pieces.
  const std::size_t First = S_ISREG(Opened.st_mode) && Opened.st_size > 0
                                ? std::size_t(Opened.st_size) + 1
                                : std::size_t(1) << 20;
  return ReadAll(File.Get(), First, Label);
}

funcs::TFastDIB DecodePicture(const std::vector<std::uint8_t>& Bytes, const std::string& Label) {
  funcs::TFastDIB Dib;
  try {
    if (IsBmp(Bytes)) {
      funcs::ReadBmpBytes(Bytes, Dib);
      return Dib;
    }
  } catch (const funcs::EBitmapError& E) {
    throw EInput(
        Fill(QCoreApplication::translate("brevant-find", "cannot read %1: %2"), {Label, E.what()}));
  }
  QImage Image;
  QString Error;
  {
    const TQuietStderr Quiet;
    Image =
        platform::DecodePicture(QByteArray::fromRawData(reinterpret_cast<const char*>(Bytes.data()),
                                                        qsizetype(Bytes.size())),
                                Error);
  }
  if (Image.isNull())
    throw EInput(Fill(QCoreApplication::translate("brevant-find", "cannot read %1: %2"),
                      {Label, Error.toStdString()}));
  try {
    platform::TBitmap Bitmap;
    Bitmap.SetImage(Image);
    Dib.CopyFromBitmap(Bitmap);
  } catch (const funcs::EBitmapError& E) {
    throw EInput(
        Fill(QCoreApplication::translate("brevant-find", "cannot read %1: %2"), {Label, E.what()}));
  }
  return Dib;
}

funcs::TFastDIB LoadPattern(const std::string& Path) {
  const auto Bytes =
      //: The kind of file in "pattern file 'a.bmp' not found".
      ReadNamedFile(Path, Fill(QCoreApplication::translate("brevant-find", "pattern")));
  if (Bytes.empty())
    throw EInput(Fill(QCoreApplication::translate("brevant-find", "pattern file is empty")));
  funcs::TFastDIB Pattern = DecodePicture(
      Bytes, Fill(QCoreApplication::translate("brevant-find", "pattern %1"), {Named(Path)}));
  if (Pattern.Width() == 0 || Pattern.Height() == 0)
    throw EInput(Fill(QCoreApplication::translate("brevant-find", "pattern %1 has no pixels"),
                      {Named(Path)}));
  return Pattern;
}

funcs::TFastDIB LoadPicture(const std::string& Path) {
  // A regular .bmp file is mapped and its pixels searched where they lie: no copy. Anything
  // else, and every failure to map, goes the usual way with its usual messages.
  if (Path != StdinName) {
    std::optional<funcs::TMappedFile> Mapped = funcs::MapFile(Path);
    if (Mapped && Mapped->Bytes.size() >= 2 && Mapped->Bytes[0] == 'B' && Mapped->Bytes[1] == 'M') {
      funcs::TFastDIB Dib;
      try {
        funcs::ReadBmpBytesInPlace(Mapped->Bytes, std::move(Mapped->Keep), Dib);
      } catch (const funcs::EBitmapError& E) {
        throw EInput(Fill(QCoreApplication::translate("brevant-find", "cannot read %1: %2"),
                          {Named(Path), E.what()}));
      }
      return Dib;
    }
  }
  const auto Bytes =
      //: The kind of file in "input file 'shot.png' not found".
      ReadNamedFile(Path, Fill(QCoreApplication::translate("brevant-find", "input")));
  if (Bytes.empty())
    throw EInput(
        Fill(QCoreApplication::translate("brevant-find", "input file %1 is empty"), {Named(Path)}));
  return DecodePicture(Bytes, Named(Path));
}

void PreparePlatform() {
  const bool X11 = platform::X11DisplayReachable();
  platform::PrepareEnvironment(!X11);
  // On a Wayland desktop the screenshot portal reads the screen whatever Qt runs on; the
  // clipboard is read through XWayland.
  platform::AllowPortalOffscreen();
  if (X11 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  platform::InitFontConfig();
}

void RequireX11(TSource Source) {
  // On a Wayland desktop the screenshot portal reads the screen, no X server needed.
  if (Source == TSource::Screen && qGuiApp && platform::UsePortalBackends()) return;
  if (!qGuiApp || !platform::IsX11())
    throw EInput(Fill(
        QCoreApplication::translate("brevant-find", "%1 needs an X11 session (no X display found)"),
        {Source == TSource::Clipboard ? "--clipboard" : "--screen"}));
}

namespace {

// X11 on a Wayland desktop (XWayland) reads every part of the screen that no X11 program
// covers as black: such a picture must not pass for the screen.
std::string XWaylandBlack() {
  return Fill(QCoreApplication::translate(
      "brevant-find",
      "on a Wayland desktop X11 (XWayland) sees only the windows of X11 programs and reads the "
      "rest of the screen as black"));
}

} // namespace

funcs::TFastDIB GrabScreen() {
  RequireX11(TSource::Screen);
  auto Capture = platform::TScreenCapture::Create();
  const QRect Area = Capture->ScreenRect();
  platform::TBitmap Bitmap;
  if (!Area.isEmpty()) Capture->GrabArea(Area, Bitmap);
  if (Bitmap.Empty())
    throw EInput(Fill(QCoreApplication::translate("brevant-find", "cannot capture the screen")));
  if (!platform::UsePortalBackends() &&
      (platform::IsXWayland() ||
       (platform::IsWaylandSession() && platform::AllBlack(Bitmap.Image()))))
    throw EInput(Fill(QCoreApplication::translate(
                          "brevant-find", "--screen: %1; the screenshot portal reads it all"),
                      {XWaylandBlack()}));
  funcs::TFastDIB Dib;
  Dib.CopyFromBitmap(Bitmap);
  return Dib;
}

bool AllBlack(const funcs::TFastDIB& Dib) {
  std::vector<std::uint32_t> Row(std::size_t(Dib.Width()));
  for (int Y = 0; Y < std::abs(Dib.Height()); ++Y) {
    Dib.DecodeRow(Y, Row.data());
    for (const std::uint32_t Pixel : Row)
      if (Pixel != 0) return false;
  }
  return true;
}

void RefuseXWaylandBlack(const funcs::TFastDIB& Clipboard) {
  if (platform::IsWaylandSession() && AllBlack(Clipboard))
    throw EInput(
        Fill(QCoreApplication::translate(
                 "brevant-find", "--clipboard: the picture on the clipboard is all black; %1"),
             {XWaylandBlack()}));
}

} // namespace cli
