#include "x11.h"

namespace platform {

bool IsX11() {
  return false;
}

} // namespace platform
