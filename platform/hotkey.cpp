/*
 * Picks the hot key backend at run time: the X11 one or the do-nothing base class, handed to the
 * portal backend to own when portal backends are in use.
 */
#include "hotkey.h"

#include "hotkey_portal.h"
#include "hotkey_xcb.h"
#include "x11.h"

namespace platform {

namespace {

std::unique_ptr<THotKeys> CreateLocal() {
  if (UseX11Backends()) return CreateXcbHotKeys();
  return std::make_unique<THotKeys>();
}

} // namespace

std::unique_ptr<THotKeys> THotKeys::Create() {
  if (UsePortalBackends()) return CreatePortalHotKeys(CreateLocal());
  return CreateLocal();
}

bool THotKeys::Register(int, Qt::KeyboardModifiers, Qt::Key, THandler) {
  return false;
}

void THotKeys::Unregister(int) {}

void THotKeys::WatchDesktopShortcuts(TDesktopHandler) {}

} // namespace platform
