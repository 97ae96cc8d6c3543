#include "clipboard.h"

namespace platform {

void PutBitmapOnClipboard(const TBitmap&) {}
std::optional<std::vector<std::uint8_t>> ClipboardDibBytes() {
  return std::nullopt;
}
bool ClipboardBitmap(TBitmap&) {
  return false;
}

} // namespace platform
