// The tool windows' screen positions, kept from one run to the next.
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <limits>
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

// A tool whose frame lies wholly off every screen (a saved position from another screen set-up,
// or a value far out) is put onto the nearest screen, so the user can reach it. In 64 bits: the
// saved value may be as far out as an integer goes.
void KeepOnScreen(QWidget* Window) {
  const QSize Size = Window->frameSize();
  const long long L = Window->x(), T = Window->y();
  const long long R = L + Size.width(), B = T + Size.height(); // exclusive
  QScreen* Nearest = nullptr;
  long long Best = std::numeric_limits<long long>::max();
  for (QScreen* Screen : QGuiApplication::screens()) {
    const QRect G = Screen->geometry();
    const long long GL = G.x(), GT = G.y(), GR = GL + G.width(), GB = GT + G.height();
    if (L < GR && GL < R && T < GB && GT < B) return; // at least partly on this screen
    const long long DX = std::max({0LL, GL - R, L - GR});
    const long long DY = std::max({0LL, GT - B, T - GB});
    const long long Distance = DX * DX + DY * DY;
    if (Distance < Best) {
      Best = Distance;
      Nearest = Screen;
    }
  }
  if (!Nearest) return;
  const QRect A = Nearest->availableGeometry();
  const long long X =
      std::clamp<long long>(L, A.x(), std::max<long long>(A.x(), A.x() + A.width() - Size.width()));
  const long long Y = std::clamp<long long>(
      T, A.y(), std::max<long long>(A.y(), A.y() + A.height() - Size.height()));
  MoveFrame(Window, QPoint(int(X), int(Y)));
}

QSettings::Status Flush(QSettings& Settings) {
  Settings.sync();
  return Settings.status();
}

} // namespace

bool TfmMain::SaveToolPositions(bool Report) {
  QSettings Settings(QSettings::IniFormat, QSettings::UserScope, "Quillon");
  for (const TPositionValue& V : PositionValues(FTextTool, FImageTool, FRectTool)) {
    if (!V.Window) continue;
    // The frame's outer top-left corner.
    const int Value = V.Axis == TAxis::X ? V.Window->x() : V.Window->y();
    Settings.setValue(V.Name, Value);
    if (!Settings.isWritable() || Flush(Settings) != QSettings::NoError) {
      if (Report)
        platform::ShowError(
            QCoreApplication::translate("ToolPositions", "Failed to set data for '%1'")
                .arg(V.Name));
      return false;
    }
  }
  return true;
}

void TfmMain::RestoreToolPositions() {
  QSettings Settings(QSettings::IniFormat, QSettings::UserScope, "Quillon");
  if (!QFileInfo::exists(Settings.fileName())) return;
  ApplyToolPositions(Settings);
  for (const TPositionValue& V : PositionValues(FTextTool, FImageTool, FRectTool))
    if (V.Window && V.Axis == TAxis::X) KeepOnScreen(V.Window);
}

void TfmMain::ApplyToolPositions(QSettings& Settings) {
  for (const TPositionValue& V : PositionValues(FTextTool, FImageTool, FRectTool)) {
    if (!Settings.contains(V.Name)) {
      platform::ShowError(
          QCoreApplication::translate("ToolPositions", "Failed to get data for '%1'").arg(V.Name));
      return;
    }
    bool Ok = false;
    // Through the text: QVariant's own toInt would wrap 2147483648 and accept it.
    int Value = Settings.value(V.Name).toString().toInt(&Ok);
    if (!Ok) {
      platform::ShowError(
          QCoreApplication::translate("ToolPositions", "Invalid data type for '%1'").arg(V.Name));
      return;
    }
    if (!V.Window) continue;
    // Far beyond any screen set-up, a position only overflows Qt's geometry arithmetic; such a
    // tool is brought back onto a screen afterwards anyway.
    constexpr int Far = 1 << 24;
    Value = std::clamp(Value, -Far, Far);
    if (V.Axis == TAxis::X)
      MoveFrame(V.Window, QPoint(Value, V.Window->y()));
    else
      MoveFrame(V.Window, QPoint(V.Window->x(), Value));
  }
}
