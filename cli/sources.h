// Where brevant-find's pictures come from: files (standard input for "-"), the screen and the
// clipboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fastdib.h"
#include "options.h"

namespace cli {

// The most a file may hold: the largest picture the reader accepts, with room for its headers.
// An endless file (a device, a pipe that never ends) is refused once this much has come.
inline constexpr std::size_t MaxFileBytes =
    std::size_t(funcs::MaxBitmapBytes) + (std::size_t(1) << 20);

// The whole file Path, read once, What ("pattern", "input") naming it in messages. "-" is
// standard input. Regular files are read; a pipe or socket only because the user named it
// (a shell's <(...) is one); a directory, a device or anything else is refused before it is
// opened. Throws EInput with the file's name and the reason.
std::vector<std::uint8_t> ReadNamedFile(const std::string& Path, const std::string& What);

// The picture in Bytes: a .bmp through our own reader, any other format through Qt's image
// readers, allowed as much memory as our own bounds allow. Throws EInput
// "cannot read <Label>: <reason>".
funcs::TFastDIB DecodePicture(const std::vector<std::uint8_t>& Bytes, const std::string& Label);

// The image pattern of PATTERN: an empty file or a picture without pixels is an error, so a
// script waiting for a hit never waits on nothing.
funcs::TFastDIB LoadPattern(const std::string& Path);
// The picture of --in.
funcs::TFastDIB LoadPicture(const std::string& Path);
// The whole screen. Needs X11, or the screenshot portal on a Wayland desktop.
funcs::TFastDIB GrabScreen();
// Every pixel black.
bool AllBlack(const funcs::TFastDIB& Dib);
// Throws for an all-black clipboard picture on a Wayland desktop (what X11 grabs there).
void RefuseXWaylandBlack(const funcs::TFastDIB& Clipboard);

// Before the application object exists: X11 where a display answers (also beside Wayland),
// else offscreen, which still reads files and draws text; the screenshot portal on a Wayland
// desktop whatever Qt runs on; our fontconfig settings.
void PreparePlatform();

// Throws EInput when Source cannot be read here (no X11 session).
void RequireX11(TSource Source);

} // namespace cli
