// The global hot key under a real X server: a press while another program is in front reaches
// us; a key another client already holds cannot be had.
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

#include "hotkey.h"
#include "x11_helpers.h"

using namespace platform;
using namespace x11test;

namespace {

template <typename T> using TReply = std::unique_ptr<T, decltype(&free)>;

constexpr xcb_keysym_t KeySymF9 = 0xFFC6;

// A second X client of its own, to hold keys against us.
class TOtherClient {
public:
  TOtherClient() : FConn(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(FConn)) return;
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConn)).data->root;
    const xcb_setup_t* Setup = xcb_get_setup(FConn);
    const int Count = Setup->max_keycode - Setup->min_keycode + 1;
    TReply<xcb_get_keyboard_mapping_reply_t> Map(
        xcb_get_keyboard_mapping_reply(
            FConn, xcb_get_keyboard_mapping(FConn, Setup->min_keycode, std::uint8_t(Count)),
            nullptr),
        &free);
    if (!Map) return;
    const xcb_keysym_t* Syms = xcb_get_keyboard_mapping_keysyms(Map.get());
    for (int i = 0; i < Count; ++i)
      for (int j = 0; j < Map->keysyms_per_keycode; ++j)
        if (Syms[i * Map->keysyms_per_keycode + j] == KeySymF9)
          FF9 = xcb_keycode_t(Setup->min_keycode + i);
  }
  ~TOtherClient() { xcb_disconnect(FConn); }
  TOtherClient(const TOtherClient&) = delete;
  TOtherClient& operator=(const TOtherClient&) = delete;

  bool Ready() const { return !xcb_connection_has_error(FConn) && FF9 != 0; }

  // True when the server let this client grab Shift+F9.
  bool GrabShiftF9() {
    TReply<xcb_generic_error_t> Error(
        xcb_request_check(FConn, xcb_grab_key_checked(FConn, 1, FRoot, XCB_MOD_MASK_SHIFT, FF9,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
        &free);
    return !Error;
  }
  void UngrabShiftF9() {
    xcb_ungrab_key(FConn, FF9, FRoot, XCB_MOD_MASK_SHIFT);
    Sync();
  }

private:
  void Sync() { free(xcb_get_input_focus_reply(FConn, xcb_get_input_focus(FConn), nullptr)); }
  xcb_connection_t* FConn;
  xcb_window_t FRoot = XCB_NONE;
  xcb_keycode_t FF9 = 0;
};

class HotKeyTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!OnX11()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
  }
};

TEST_F(HotKeyTest, ShiftF9PressedInAnotherProgramReachesTheHandler) {
  std::unique_ptr<TBackground> Client;
  ASSERT_FALSE(ShowActiveWindow(Client, UniqueTitle("hotkey"), "120x80+300+200").isEmpty());

  auto HotKeys = THotKeys::Create();
  std::vector<int> Ids;
  ASSERT_TRUE(
      HotKeys->Register(1, Qt::ShiftModifier, Qt::Key_F9, [&](int Id) { Ids.push_back(Id); }));

  // With each lock key on as well: the grab must hold whatever the lock state is.
  for (const char* Lock : {"", "Caps_Lock", "Num_Lock"}) {
    SCOPED_TRACE(Lock);
    Ids.clear();
    if (*Lock) {
      ASSERT_EQ(RunProgram("xdotool", {"key", Lock}).ExitCode, 0);
    }
    ASSERT_EQ(RunProgram("xdotool", {"key", "shift+F9"}).ExitCode, 0);
    EXPECT_TRUE(WaitUntil([&] { return !Ids.empty(); }));
    EXPECT_EQ(Ids, std::vector<int>{1});
    if (*Lock) {
      ASSERT_EQ(RunProgram("xdotool", {"key", Lock}).ExitCode, 0);
    }
  }

  // F9 alone, or with Control too, is not ours.
  Ids.clear();
  RunProgram("xdotool", {"key", "F9"});
  RunProgram("xdotool", {"key", "ctrl+shift+F9"});
  RunProgram("xdotool",
             {"key", "shift+F9"}); // a marker: once it arrives, the others would have too
  ASSERT_TRUE(WaitUntil([&] { return !Ids.empty(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(Ids, std::vector<int>{1});

  // Once unregistered, presses no longer come.
  HotKeys->Unregister(1);
  Ids.clear();
  RunProgram("xdotool", {"key", "shift+F9"});
  WaitUntil([] { return false; }, 300);
  EXPECT_TRUE(Ids.empty());
}

// A key filter that counts the F9 presses our own window would see.
class TF9Counter : public QObject {
public:
  int Presses = 0;
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F9)
      ++Presses;
    return false;
  }
};

TEST_F(HotKeyTest, ShiftF9PressedInOurOwnWindowReachesTheHandlerOnly) {
  QWidget Window;
  Window.setWindowTitle(UniqueTitle("own"));
  Window.setGeometry(300, 300, 160, 120);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  const QByteArray Id = QByteArray::number(qulonglong(Window.winId()));
  RunProgram("xdotool", {"windowactivate", "--sync", QString::fromLatin1(Id)});
  ASSERT_TRUE(
      WaitUntil([&] { return RunProgram("xdotool", {"getactivewindow"}).Out.trimmed() == Id; }));
  TF9Counter Counter;
  qApp->installEventFilter(&Counter);

  auto HotKeys = THotKeys::Create();
  std::vector<int> Ids;
  ASSERT_TRUE(
      HotKeys->Register(1, Qt::ShiftModifier, Qt::Key_F9, [&](int Id) { Ids.push_back(Id); }));
  ASSERT_EQ(RunProgram("xdotool", {"key", "shift+F9"}).ExitCode, 0);
  EXPECT_TRUE(WaitUntil([&] { return !Ids.empty(); }));
  EXPECT_EQ(Ids, std::vector<int>{1});
  EXPECT_EQ(Counter.Presses, 0);
  qApp->removeEventFilter(&Counter);
}

TEST_F(HotKeyTest, AKeyAnotherClientHoldsCannotBeRegistered) {
  TOtherClient Other;
  ASSERT_TRUE(Other.Ready());
  ASSERT_TRUE(Other.GrabShiftF9());

  auto HotKeys = THotKeys::Create();
  EXPECT_FALSE(HotKeys->Register(1, Qt::ShiftModifier, Qt::Key_F9, [](int) {}));

  // Nothing of the failed attempt stays grabbed: once the other lets go, the key is free.
  Other.UngrabShiftF9();
  EXPECT_TRUE(HotKeys->Register(1, Qt::ShiftModifier, Qt::Key_F9, [](int) {}));
  EXPECT_FALSE(Other.GrabShiftF9());
  HotKeys->Unregister(1);
  EXPECT_TRUE(Other.GrabShiftF9());
  Other.UngrabShiftF9();
}

TEST_F(HotKeyTest, DestroyingTheHotKeysReleasesTheKey) {
  TOtherClient Other;
  ASSERT_TRUE(Other.Ready());
  {
    auto HotKeys = THotKeys::Create();
    ASSERT_TRUE(HotKeys->Register(1, Qt::ShiftModifier, Qt::Key_F9, [](int) {}));
    EXPECT_FALSE(Other.GrabShiftF9());
  }
  EXPECT_TRUE(Other.GrabShiftF9());
  Other.UngrabShiftF9();
}

} // namespace
