#include "hotkey.h"

namespace platform {

std::unique_ptr<THotKeys> THotKeys::Create() {
  return std::make_unique<THotKeys>();
}
bool THotKeys::Register(int, Qt::KeyboardModifiers, Qt::Key, THandler) {
  return false;
}
void THotKeys::Unregister(int) {}

} // namespace platform
