// Small helpers shared by the X11 backends (not for use outside platform/).
#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace platform::xcb {

// Every reply is freed on every path.
template <typename T> using TReply = std::unique_ptr<T, decltype(&free)>;
template <typename T> TReply<T> Hold(T* Reply) {
  return TReply<T>(Reply, &free);
}

// The screen DISPLAY names (":0.1" is screen 1), as Qt itself picks it; the first one else.
inline const xcb_screen_t* DefaultScreen(xcb_connection_t* Conn) {
  int Number = 0;
  char* Host = nullptr;
  int Display = 0;
  if (!xcb_parse_display(nullptr, &Host, &Display, &Number)) Number = 0;
  free(Host);
  xcb_screen_iterator_t It = xcb_setup_roots_iterator(xcb_get_setup(Conn));
  const xcb_screen_t* First = It.rem ? It.data : nullptr;
  for (int i = 0; It.rem; xcb_screen_next(&It), ++i)
    if (i == Number) return It.data;
  return First;
}

} // namespace platform::xcb
