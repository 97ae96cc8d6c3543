// The GlobalShortcuts portal backend of the global hot keys (for hotkey.cpp only).
#pragma once

#include "hotkey.h"

namespace platform {

// Asks org.freedesktop.portal.GlobalShortcuts for each key and registers it with Local too,
// so that the key works where either does.
std::unique_ptr<THotKeys> CreatePortalHotKeys(std::unique_ptr<THotKeys> Local);

} // namespace platform
