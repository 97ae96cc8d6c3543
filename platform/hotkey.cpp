#include "hotkey.h"

#include "hotkey_xcb.h"
#include "x11.h"

namespace platform {

std::unique_ptr<THotKeys> THotKeys::Create() {
  if (UseX11Backends()) return CreateXcbHotKeys();
  return std::make_unique<THotKeys>();
}

bool THotKeys::Register(int, Qt::KeyboardModifiers, Qt::Key, THandler) {
  return false;
}

void THotKeys::Unregister(int) {}

} // namespace platform
