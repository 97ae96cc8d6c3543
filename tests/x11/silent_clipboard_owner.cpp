// An X client that takes the CLIPBOARD selection and never answers a request for it: what a
// hung program holding the clipboard looks like. Prints "ready" once it owns the selection and
// runs until it is killed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

int main() {
  xcb_connection_t* C = xcb_connect(nullptr, nullptr);
  if (!C || xcb_connection_has_error(C)) return 2;
  xcb_screen_t* Screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
  const xcb_window_t Window = xcb_generate_id(C);
  xcb_create_window(C, XCB_COPY_FROM_PARENT, Window, Screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const char* Name = "CLIPBOARD";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> Atom(
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, std::uint16_t(std::strlen(Name)), Name),
                            nullptr),
      &free);
  if (!Atom) return 2;
  xcb_set_selection_owner(C, Window, Atom->atom, XCB_CURRENT_TIME);
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> Owner(
      xcb_get_selection_owner_reply(C, xcb_get_selection_owner(C, Atom->atom), nullptr), &free);
  if (!Owner || Owner->owner != Window) return 2;
  std::puts("ready");
  std::fflush(stdout);
  // Requests arrive and are dropped, unanswered.
  while (xcb_generic_event_t* Event = xcb_wait_for_event(C))
    std::free(Event);
  xcb_disconnect(C);
  return 0;
}
