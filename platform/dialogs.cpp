#include "dialogs.h"

namespace platform {

void ShowMessage(const QString&) {}
void ShowError(const QString&) {}
std::optional<QString> OpenFileDialog(QWidget*, const QString&) {
  return std::nullopt;
}
std::optional<QString> SaveFileDialog(QWidget*, const QString&) {
  return std::nullopt;
}
TDialogHooks& DialogHooks() {
  static TDialogHooks Hooks;
  return Hooks;
}

} // namespace platform
