/*
 * Grabs keys on the root window over Qt's own X connection, so the presses arrive in Qt's event
 * stream, where a native event filter picks them out. Register translates a Qt key into keycodes,
 * grabs them under each state of the lock keys and records the grabs in FKeys only if all succeed.
 * The filter compares a press with those records and queues the handler. Ungrab only queues
 * requests; Sync makes sure that the server has carried them out.
 */
#include "hotkey_xcb.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

#include "xcb_util.h"

namespace platform {

namespace {

using xcb::Hold;

constexpr xcb_keysym_t KeySymNumLock = 0xFF7F;
// The function keys follow one another from here: F5 is 0xFFBE + 4 = 0xFFC2.
constexpr xcb_keysym_t KeySymF1 = 0xFFBE;

// The key's symbols (letters in both cases); none for a key we do not offer.
std::vector<xcb_keysym_t> KeySymsOf(Qt::Key Key) {
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F35) return {KeySymF1 + xcb_keysym_t(Key - Qt::Key_F1)};
  // Qt's codes for letters are the capitals' character codes, which are also their keysyms: Key_C
  // gives 0x43 and, for the small letter, 0x63.
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z)
    return {xcb_keysym_t(Key), xcb_keysym_t(Key - Qt::Key_A + 'a')};
  if ((Key >= Qt::Key_0 && Key <= Qt::Key_9) || Key == Qt::Key_Space) return {xcb_keysym_t(Key)};
  return {};
}

// Alt is taken as Mod1 and Meta as Mod4, the usual layout, without asking the server. Only the bit
// of Num Lock is looked up.
std::uint16_t ModMaskOf(Qt::KeyboardModifiers Modifiers) {
  std::uint16_t Mask = 0;
  if (Modifiers & Qt::ShiftModifier) Mask |= XCB_MOD_MASK_SHIFT;
  if (Modifiers & Qt::ControlModifier) Mask |= XCB_MOD_MASK_CONTROL;
  if (Modifiers & Qt::AltModifier) Mask |= XCB_MOD_MASK_1;
  if (Modifiers & Qt::MetaModifier) Mask |= XCB_MOD_MASK_4;
  return Mask;
}

// XCB_NONE when there is no screen; Register then refuses every key.
xcb_window_t RootOf(xcb_connection_t* Conn) {
  const xcb_screen_t* Screen = xcb::DefaultScreen(Conn);
  return Screen ? Screen->root : XCB_NONE;
}

class THotKeysXcb final : public THotKeys, private QAbstractNativeEventFilter {
public:
  explicit THotKeysXcb(xcb_connection_t* Conn) : FConn(Conn), FRoot(RootOf(Conn)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  ~THotKeysXcb() override {
    // The application object may already be gone when the backend is destroyed.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    for (auto& [Id, Key] : FKeys)
      Ungrab(Key.Grabs);
    Sync();
  }

  bool Register(int Id, Qt::KeyboardModifiers Modifiers, Qt::Key Key, THandler Handler) override {
    // Frees the old grabs of this Id first, so a key can be registered again. If the new one then
    // fails, the Id is left with no key at all.
    Unregister(Id);
    if (FRoot == XCB_NONE) return false;
    // A symbol can sit on several physical keys; each of them is grabbed.
    std::vector<xcb_keycode_t> Codes = KeyCodesOf(KeySymsOf(Key));
    if (Codes.empty()) return false;
    const std::uint16_t Mods = ModMaskOf(Modifiers);
    const std::uint16_t NumLock = NumLockMask();
    // The grab must hold whatever the lock keys are: one grab per combination of them.
    std::vector<std::uint16_t> Variants{Mods, std::uint16_t(Mods | XCB_MOD_MASK_LOCK)};
    // For Control (0x04) with Num Lock on Mod2 (0x10) the four variants are 0x04, 0x06, 0x14 and
    // 0x16.
    if (NumLock) {
      Variants.push_back(Mods | NumLock);
      Variants.push_back(Mods | NumLock | XCB_MOD_MASK_LOCK);
    }
    std::vector<std::pair<xcb_keycode_t, std::uint16_t>> Grabs;
    bool Refused = false;
    for (xcb_keycode_t Code : Codes)
      for (std::uint16_t Variant : Variants) {
        // The checked form lets the error be fetched for each grab in turn. The async modes keep
        // keyboard and pointer from freezing while the key is down.
        xcb_void_cookie_t Cookie = xcb_grab_key_checked(FConn, 1, FRoot, Variant, Code,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (auto Error = Hold(xcb_request_check(FConn, Cookie)))
          Refused = true; // BadAccess: another client holds this combination
        else
          Grabs.emplace_back(Code, Variant);
      }
    // All or nothing: a key that worked only with Caps Lock off would be no use, so one refusal
    // gives back the grabs already made.
    if (Refused) {
      Ungrab(Grabs);
      Sync();
      return false;
    }
    FKeys[Id] = TKey{std::move(Codes), Mods, NumLock, std::move(Handler), std::move(Grabs)};
    return true;
  }

  void Unregister(int Id) override {
    auto It = FKeys.find(Id);
    if (It == FKeys.end()) return;
    Ungrab(It->second.Grabs);
    Sync();
    FKeys.erase(It);
  }

private:
  struct TKey {
    std::vector<xcb_keycode_t> Codes;
    std::uint16_t Mods;
    // The Num Lock bit found when the key was registered; 0 when there was none.
    std::uint16_t NumLock;
    THandler Handler;
    // The exact pairs the server granted, since a grab is released by the same keycode and
    // modifiers.
    std::vector<std::pair<xcb_keycode_t, std::uint16_t>> Grabs;
  };

  bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) override {
    if (EventType != "xcb_generic_event_t" || !Message) return false;
    auto* Event = static_cast<xcb_generic_event_t*>(Message);
    // The top bit only marks events sent by a client with SendEvent; without it the event type
    // remains.
    if ((Event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
    auto* Press = reinterpret_cast<xcb_key_press_event_t*>(Event);
    for (auto& [Id, Key] : FKeys) {
      const std::uint16_t Locks = XCB_MOD_MASK_LOCK | Key.NumLock;
      // 0xFF keeps the eight modifier bits and drops the mouse buttons above them. With both locks
      // on, Control gives 0x16; taking away the locks' 0x12 leaves 0x04, equal to Mods.
      const std::uint16_t State = Press->state & 0xFF & ~Locks;
      bool Ours = State == Key.Mods;
      if (Ours) {
        Ours = false;
        for (xcb_keycode_t Code : Key.Codes)
          Ours = Ours || Code == Press->detail;
      }
      if (!Ours) continue;
      // Run the handler from the event loop, not from inside Qt's event dispatch; a key
      // unregistered meanwhile is not reported.
      const int HotKeyId = Id;
      QMetaObject::invokeMethod(
          &FContext,
          [this, HotKeyId] {
            auto Found = FKeys.find(HotKeyId);
            if (Found == FKeys.end() || !Found->second.Handler) return;
            THandler Handler = Found->second.Handler; // it may unregister itself
            Handler(HotKeyId);
          },
          Qt::QueuedConnection);
      // Stops Qt from handling the press as ordinary key input too.
      return true;
    }
    return false;
  }

  std::vector<xcb_keycode_t> KeyCodesOf(const std::vector<xcb_keysym_t>& Syms) {
    std::vector<xcb_keycode_t> Codes;
    if (Syms.empty()) return Codes;
    const xcb_setup_t* Setup = xcb_get_setup(FConn);
    // Both ends count: codes 8 to 255 make 248, which still fits the byte the request takes.
    const int Count = Setup->max_keycode - Setup->min_keycode + 1;
    auto Map = Hold(xcb_get_keyboard_mapping_reply(
        FConn, xcb_get_keyboard_mapping(FConn, Setup->min_keycode, std::uint8_t(Count)), nullptr));
    // Without a mapping no keycode is found, and Register returns false.
    if (!Map || Map->keysyms_per_keycode == 0) return Codes;
    const xcb_keysym_t* All = xcb_get_keyboard_mapping_keysyms(Map.get());
    const int Length = xcb_get_keyboard_mapping_keysyms_length(Map.get());
    const int PerCode = Map->keysyms_per_keycode;
    // The table has PerCode symbols for each keycode in turn: with 7 per code, i = 2 covers
    // entries 14 to 20 and means keycode min_keycode + 2. Any column may match, so shifted symbols
    // and further layouts count. The test against Length keeps a short reply from being read past
    // its end.
    for (int i = 0; i < Count && (i + 1) * PerCode <= Length; ++i) {
      bool Match = false;
      for (int j = 0; j < PerCode; ++j)
        for (xcb_keysym_t Sym : Syms)
          Match = Match || All[i * PerCode + j] == Sym;
      if (Match) Codes.push_back(xcb_keycode_t(Setup->min_keycode + i));
    }
    return Codes;
  }

  // The ModN bit that NumLock sets, from the server's modifier mapping; 0 when none.
  std::uint16_t NumLockMask() {
    std::vector<xcb_keycode_t> NumLockCodes = KeyCodesOf({KeySymNumLock});
    if (NumLockCodes.empty()) return 0;
    auto Mods =
        Hold(xcb_get_modifier_mapping_reply(FConn, xcb_get_modifier_mapping(FConn), nullptr));
    if (!Mods) return 0;
    const xcb_keycode_t* Codes = xcb_get_modifier_mapping_keycodes(Mods.get());
    const int PerMod = Mods->keycodes_per_modifier;
    const int Length = xcb_get_modifier_mapping_keycodes_length(Mods.get());
    // The rows are Shift, Lock, Control and Mod1 to Mod5, so a hit in row 4 gives 1 << 4 = 0x10,
    // Mod2. Unused places hold 0 and are skipped.
    for (int Mod = 0; Mod < 8 && (Mod + 1) * PerMod <= Length; ++Mod)
      for (int k = 0; k < PerMod; ++k)
        for (xcb_keycode_t Code : NumLockCodes)
          if (Codes[Mod * PerMod + k] == Code && Code != 0) return std::uint16_t(1u << Mod);
    return 0;
  }

  // The requests may wait in the output buffer, so callers follow with Sync.
  void Ungrab(const std::vector<std::pair<xcb_keycode_t, std::uint16_t>>& Grabs) {
    for (auto [Code, Mods] : Grabs)
      xcb_ungrab_key(FConn, Code, FRoot, Mods);
  }

  // A round trip: once it returns, the server has released the keys, so another client that
  // grabs them next gets them.
  void Sync() { free(xcb_get_input_focus_reply(FConn, xcb_get_input_focus(FConn), nullptr)); }

  xcb_connection_t* FConn;
  xcb_window_t FRoot;
  std::map<int, TKey> FKeys;
  QObject FContext; // queued handler calls die with the backend
};

} // namespace

std::unique_ptr<THotKeys> CreateXcbHotKeys() {
  // The interface is null when Qt does not run on xcb; the base class returned then refuses each
  // key. The connection stays Qt's and is not closed here.
  auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!X11 || !X11->connection()) return std::make_unique<THotKeys>();
  return std::make_unique<THotKeysXcb>(X11->connection());
}

} // namespace platform
