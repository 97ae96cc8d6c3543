/*
 * Fetches clipboard data from its X11 owner: Fetch asks the owner to convert it into a property on
 * a private window, waits for the notification, then reads and deletes the property. Targets is a
 * Fetch of the format list followed by name lookups. Each wait for an event goes through
 * TState::Next, which measures against the shared Deadline, and Await turns its empty result into
 * EClipboardTimeout. There is one window and one property, so conversions must run one after
 * another.
 */
#include "clipboard_xcb.h"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <string>
#include <vector>

#include "clipboard.h"
#include "xcb_util.h"

namespace platform::xcb {

namespace {

using TClock = std::chrono::steady_clock;
using TEvent = TReply<xcb_generic_event_t>;

struct TConnectionCloser {
  void operator()(xcb_connection_t* C) const { xcb_disconnect(C); }
};

xcb_atom_t Intern(xcb_connection_t* C, const char* Name) {
  auto Reply = Hold(xcb_intern_atom_reply(
      C, xcb_intern_atom(C, 0, std::uint16_t(std::strlen(Name)), Name), nullptr));
  return Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

struct TSelectionReader::TState {
  std::unique_ptr<xcb_connection_t, TConnectionCloser> Conn;
  xcb_window_t Window = XCB_WINDOW_NONE;
  xcb_atom_t Clipboard = XCB_ATOM_NONE, TargetsAtom = XCB_ATOM_NONE, Incr = XCB_ATOM_NONE,
             Property = XCB_ATOM_NONE;
  std::chrono::milliseconds Timeout;
  TClock::time_point Deadline;

  xcb_connection_t* C() const { return Conn.get(); }

  // The next event, or nothing once the deadline has passed.
  TEvent Next() {
    for (;;) {
      // Queued events must be taken before the poll: xcb may have read them off the socket while
      // waiting for a reply, and the descriptor would then stay silent. A lost connection also
      // returns nothing, so Await reports it as a timeout.
      if (xcb_generic_event_t* E = xcb_poll_for_event(C())) return Hold(E);
      if (xcb_connection_has_error(C())) return Hold<xcb_generic_event_t>(nullptr);
      const auto Left =
          std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
      if (Left <= 0) return Hold<xcb_generic_event_t>(nullptr);
      pollfd P{xcb_get_file_descriptor(C()), POLLIN, 0};
      ::poll(&P, 1, int(std::min<long long>(Left, 1000)));
    }
  }

  [[noreturn]] void TimedOut() const { throw EClipboardTimeout(Timeout); }

  // Waits for the first event that Matches takes; past the deadline the read gives up.
  template <typename TMatch> void Await(TMatch Matches) {
    // Events that do not match are dropped for good, so waits must follow the order in which the
    // events arrive.
    for (;;) {
      TEvent E = Next();
      if (!E) TimedOut();
      if (Matches(*E)) return;
    }
  }

  // Waits for the owner's answer to a conversion: the property it wrote, or none (refused).
  bool AwaitNotify() {
    bool Written = false;
    Await([&](const xcb_generic_event_t& E) {
      // The top bit marks events sent by another client, as this one is: 0x9F & 0x7F gives 31, the
      // selection notification.
      if ((E.response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
      const auto& N = reinterpret_cast<const xcb_selection_notify_event_t&>(E);
      if (N.requestor != Window) return false;
      Written = N.property != XCB_ATOM_NONE;
      return true;
    });
    return Written;
  }

  // Waits until the owner has put the next piece of a long transfer in place.
  void AwaitNewValue() {
    Await([&](const xcb_generic_event_t& E) {
      if ((E.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
      const auto& N = reinterpret_cast<const xcb_property_notify_event_t&>(E);
      // Our own deletions raise this event too, with the state set to deleted, and must not count
      // as a new piece.
      return N.window == Window && N.atom == Property && N.state == XCB_PROPERTY_NEW_VALUE;
    });
  }

  // The whole property, read in pieces; its type in Type. False past MaxBytes.
  bool ReadProperty(QByteArray& Out, xcb_atom_t& Type, qsizetype MaxBytes) {
    constexpr std::uint32_t Piece = 1u << 20; // in 32-bit units: 4 MB a request
    std::uint32_t Offset = 0;
    for (;;) {
      auto Reply = Hold(xcb_get_property_reply(
          C(), xcb_get_property(C(), 0, Window, Property, XCB_GET_PROPERTY_TYPE_ANY, Offset, Piece),
          nullptr));
      if (!Reply) return false;
      Type = Reply->type;
      const int Length = xcb_get_property_value_length(Reply.get());
      // Checked before appending, so Out never grows past MaxBytes.
      if (Out.size() + Length > MaxBytes) return false;
      Out.append(static_cast<const char*>(xcb_get_property_value(Reply.get())), Length);
      if (Reply->bytes_after == 0) return true;
      // The offset counts 32-bit units as well. A property of 10,000,000 bytes comes as 4194304,
      // 4194304 and 1611392 bytes, at offsets 0, 1048576 and 2097152; a reply with more to follow
      // is full, so the division leaves no remainder.
      Offset += std::uint32_t(Length) / 4;
    }
  }

  void DeleteProperty() {
    xcb_delete_property(C(), Window, Property);
    // Without the flush the request could sit in the buffer while the owner waits for the
    // deletion.
    xcb_flush(C());
  }
};

TSelectionReader::TSelectionReader(std::chrono::milliseconds Timeout)
    : F(std::make_unique<TState>()) {
  F->Timeout = Timeout;
  F->Deadline = TClock::now() + Timeout;
  int ScreenNumber = 0;
  F->Conn.reset(xcb_connect(nullptr, &ScreenNumber));
  if (!F->Conn || xcb_connection_has_error(F->C())) {
    F->Conn.reset();
    return;
  }
  const xcb_screen_t* Screen = DefaultScreen(F->C());
  if (!Screen) {
    F->Conn.reset();
    return;
  }
  F->Window = xcb_generate_id(F->C());
  // Without this mask AwaitNewValue would get no property events and long transfers would time
  // out.
  const std::uint32_t Events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(F->C(), XCB_COPY_FROM_PARENT, F->Window, Screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &Events);
  F->Clipboard = Intern(F->C(), "CLIPBOARD");
  F->TargetsAtom = Intern(F->C(), "TARGETS");
  F->Incr = Intern(F->C(), "INCR");
  F->Property = Intern(F->C(), "BREVANT_SELECTION");
}

TSelectionReader::~TSelectionReader() {
  if (F->Conn) xcb_destroy_window(F->C(), F->Window);
}

bool TSelectionReader::Connected() const {
  return bool(F->Conn);
}

bool TSelectionReader::HasOwner() {
  if (!F->Conn) return false;
  // The X server answers this, not the owner, so a stuck owner does not delay it and the deadline
  // is not consulted.
  auto Reply = Hold(xcb_get_selection_owner_reply(
      F->C(), xcb_get_selection_owner(F->C(), F->Clipboard), nullptr));
  return Reply && Reply->owner != XCB_WINDOW_NONE;
}

std::optional<QByteArray> TSelectionReader::Fetch(const QString& Target, qsizetype MaxBytes) {
  if (!F->Conn) return std::nullopt;
  const QByteArray Name = Target.toLatin1();
  const xcb_atom_t Atom =
      Target == QLatin1String("TARGETS") ? F->TargetsAtom : Intern(F->C(), Name.constData());
  if (Atom == XCB_ATOM_NONE) return std::nullopt;
  // Clears what an earlier Fetch may have left, for instance after a timeout, so that old bytes
  // are not read as this answer.
  F->DeleteProperty();
  xcb_convert_selection(F->C(), F->Window, F->Clipboard, Atom, F->Property, XCB_CURRENT_TIME);
  xcb_flush(F->C());
  if (!F->AwaitNotify()) return std::nullopt;

  QByteArray Bytes;
  xcb_atom_t Type = XCB_ATOM_NONE;
  if (!F->ReadProperty(Bytes, Type, MaxBytes)) {
    F->DeleteProperty();
    return std::nullopt;
  }
  if (Type != F->Incr) {
    F->DeleteProperty();
    return Bytes;
  }
  // A long transfer: deleting the property asks for each next piece; an empty piece ends it.
  Bytes.clear();
  F->DeleteProperty();
  for (;;) {
    F->AwaitNewValue();
    QByteArray Piece;
    // The limit covers the sum of the pieces: with MaxBytes 100 and 70 already held, a piece of 31
    // fails.
    if (!F->ReadProperty(Piece, Type, MaxBytes - Bytes.size())) {
      F->DeleteProperty();
      return std::nullopt;
    }
    F->DeleteProperty();
    if (Piece.isEmpty()) return Bytes;
    Bytes.append(Piece);
    F->Deadline = TClock::now() + F->Timeout; // the owner is answering
  }
}

QStringList TSelectionReader::Targets() {
  QStringList Names;
  const std::optional<QByteArray> Bytes = Fetch(QStringLiteral("TARGETS"), 1 << 20);
  if (!Bytes) return Names;
  // Atoms are 32-bit values; the division drops a trailing partial one, so 10 bytes give 2 atoms.
  std::vector<xcb_atom_t> Atoms(std::size_t(Bytes->size()) / sizeof(xcb_atom_t));
  std::memcpy(Atoms.data(), Bytes->constData(), Atoms.size() * sizeof(xcb_atom_t));
  // All the questions first, then the answers: one round trip.
  std::vector<xcb_get_atom_name_cookie_t> Cookies;
  for (xcb_atom_t A : Atoms)
    Cookies.push_back(xcb_get_atom_name(F->C(), A));
  for (xcb_get_atom_name_cookie_t Cookie : Cookies) {
    auto Reply = Hold(xcb_get_atom_name_reply(F->C(), Cookie, nullptr));
    if (!Reply) continue;
    Names << QString::fromLatin1(xcb_get_atom_name_name(Reply.get()),
                                 xcb_get_atom_name_name_length(Reply.get()));
  }
  return Names;
}

} // namespace platform::xcb
