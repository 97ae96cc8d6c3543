// The tool windows' screen positions, kept from one run to the next.
#include <QFileInfo>
#include <QSettings>
#include <QWidget>
#include <QWindow>
#include <array>
#include <utility>

#include "TfmMain.h"
#include "dialogs.h"

namespace {

enum class TAxis { X, Y };

struct TPositionValue {
  const char* Name;
  QWidget* Window;
  TAxis Axis;
};

std::array<TPositionValue, 6> PositionValues(QWidget* TextTool, QWidget* ImageTool,
                                             QWidget* RectTool) {
  return {{{"TextToolX", TextTool, TAxis::X},
           {"TextToolY", TextTool, TAxis::Y},
           {"ImageToolX", ImageTool, TAxis::X},
           {"ImageToolY", ImageTool, TAxis::Y},
           {"RectToolX", RectTool, TAxis::X},
           {"RectToolY", RectTool, TAxis::Y}}};
}

// Puts the window's outer top-left corner at P. A window shown but not yet framed by the window
// manager (at start-up, the tools) takes a plain move as the position of its inside, and its
// frame would land the frame's size above and left of P.
void MoveFrame(QWidget* Window, QPoint P) {
  Window->move(P);
  QWindow* Handle = Window->windowHandle();
  if (Handle && Window->isVisible() && Window->frameGeometry() == Window->geometry())
    Handle->setFramePosition(P);
}

QSettings::Status Flush(QSettings& Settings) {
  Settings.sync();
  return Settings.status();
}

} // namespace

bool TfmMain::SaveToolPositions() {
  QSettings Settings(QSettings::IniFormat, QSettings::UserScope, "Quillon");
  for (const TPositionValue& V : PositionValues(FTextTool, FImageTool, FRectTool)) {
    if (!V.Window) continue;
    // The frame's outer top-left corner.
    const int Value = V.Axis == TAxis::X ? V.Window->x() : V.Window->y();
    Settings.setValue(V.Name, Value);
    if (!Settings.isWritable() || Flush(Settings) != QSettings::NoError) {
      platform::ShowError(QStringLiteral("Failed to set data for '%1'").arg(V.Name));
      return false;
    }
  }
  return true;
}

void TfmMain::RestoreToolPositions() {
  QSettings Settings(QSettings::IniFormat, QSettings::UserScope, "Quillon");
  if (!QFileInfo::exists(Settings.fileName())) return;
  for (const TPositionValue& V : PositionValues(FTextTool, FImageTool, FRectTool)) {
    if (!Settings.contains(V.Name)) {
      platform::ShowError(QStringLiteral("Failed to get data for '%1'").arg(V.Name));
      return;
    }
    bool Ok = false;
    // Through the text: QVariant's own toInt would wrap 2147483648 and accept it.
    const int Value = Settings.value(V.Name).toString().toInt(&Ok);
    if (!Ok) {
      platform::ShowError(QStringLiteral("Invalid data type for '%1'").arg(V.Name));
      return;
    }
    if (!V.Window) continue;
    if (V.Axis == TAxis::X)
      MoveFrame(V.Window, QPoint(Value, V.Window->y()));
    else
      MoveFrame(V.Window, QPoint(V.Window->x(), Value));
  }
}
