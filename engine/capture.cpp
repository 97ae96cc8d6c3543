/*
 * Both capture functions do nothing; the bitmap passed in stays unchanged.
 */
#include "bitmap.h"
#include "find.h"

namespace funcs {

void CaptureActiveWindow(platform::TBitmap&) {}
void CopyActiveWindowToClipboard() {}

} // namespace funcs
