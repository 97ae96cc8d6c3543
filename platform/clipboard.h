// The system clipboard's picture.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "bitmap.h"

namespace platform {

// The clipboard's owner did not answer in time; the read gave up.
class EClipboardTimeout : public std::runtime_error {
public:
  explicit EClipboardTimeout(std::chrono::milliseconds Timeout);
};

// How long a read of another program's clipboard may wait for it.
inline constexpr std::chrono::milliseconds ClipboardTimeout{3000};

// Replaces everything the clipboard held with a copy of the bitmap.
// Throws std::runtime_error("Cannot open clipboard") when it cannot.
void PutBitmapOnClipboard(const TBitmap& Bitmap);

// One read of the clipboard's picture, all of it within ClipboardTimeout however many formats
// it asks for; past that it throws EClipboardTimeout. Pictures past the engine's bounds count as
// none.
class TClipboardRead {
public:
  TClipboardRead();
  ~TClipboardRead();
  TClipboardRead(const TClipboardRead&) = delete;
  TClipboardRead& operator=(const TClipboardRead&) = delete;

  // The bytes another program offers as image/bmp (a BMP file, or a bare DIB); nothing when no
  // peer offers that format (our own copies never do, to us).
  std::optional<std::vector<std::uint8_t>> BmpBytes();
  // The picture on the clipboard in any format Qt reads; false (Out unchanged) when there is
  // none.
  bool Bitmap(TBitmap& Out);

private:
  struct TState;
  std::unique_ptr<TState> F;
};

// Single reads of the two.
std::optional<std::vector<std::uint8_t>> ClipboardBmpBytes();
bool ClipboardBitmap(TBitmap& Out);

} // namespace platform
