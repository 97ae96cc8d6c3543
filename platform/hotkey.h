// Global hot keys. The base class is the do-nothing backend used off X11.
#pragma once

#include <Qt>
#include <functional>
#include <memory>

namespace platform {

class THotKeys {
public:
  using THandler = std::function<void(int Id)>;

  // On a Wayland desktop the GlobalShortcuts portal (beside the X11 keys XWayland offers while
  // an X11 program is in front); the X11 backend when the application runs on xcb; else the
  // do-nothing one.
  static std::unique_ptr<THotKeys> Create();

  virtual ~THotKeys() = default;
  // False when the key cannot be had (another client holds it, or no X11).
  // Presses reach Handler on the GUI thread with the identifier.
  virtual bool Register(int Id, Qt::KeyboardModifiers Modifiers, Qt::Key Key, THandler Handler);
  virtual void Unregister(int Id);

  // A backend that asks the desktop for a global shortcut hears back later: Handler learns
  // whether the desktop bound it (the portal's). Backends whose keys are global by
  // themselves never call it.
  using TDesktopHandler = std::function<void(bool Bound)>;
  virtual void WatchDesktopShortcuts(TDesktopHandler Handler);
};

} // namespace platform
