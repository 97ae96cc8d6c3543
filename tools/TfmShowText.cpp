#include "TfmShowText.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMoveEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "ToolSupport.h"
#include "dialogs.h"

namespace {

// The designed outer size, in the scale of the font.
int OuterWidth() {
  return Scaled(336);
}
int OuterHeight() {
  return Scaled(65);
}

} // namespace

TfmShowText::TfmShowText(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("fmShowText"));
  setWindowTitle(tr("Font settings string"));
  setSizeGripEnabled(false);
  etText = new QLineEdit(this);
  etText->setObjectName(QStringLiteral("etText"));
  etText->setGeometry(Scaled(8), Scaled(8), Scaled(313), Scaled(21));
  resize(OuterWidth(), OuterHeight());
}

void TfmShowText::FitOuterSize() {
  // The frame is known only once the window manager has framed the window.
  const int FrameWidth = frameGeometry().width() - geometry().width();
  const int FrameHeight = frameGeometry().height() - geometry().height();
  const QSize Client(std::max(1, OuterWidth() - FrameWidth),
                     std::max(1, OuterHeight() - FrameHeight));
  if (size() != Client) resize(Client);
}

void TfmShowText::ShowModal() {
  FitOuterSize();
  if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
    const QRect Desktop = Screen->virtualGeometry();
    move(Desktop.x() + (Desktop.width() - OuterWidth()) / 2,
         Desktop.y() + (Desktop.height() - OuterHeight()) / 2);
  }
  // The tools that open it stay on top; beneath them a modal dialog would look like a hang.
  // Only while it is shown: at rest it is an ordinary window.
  platform::KeepAboveTools(this);
  exec();
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
}

void TfmShowText::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FitOuterSize();
}

void TfmShowText::moveEvent(QMoveEvent* Event) {
  QDialog::moveEvent(Event);
  // The first time it is shown, the window manager frames it only afterwards, and moves it.
  if (isVisible()) FitOuterSize();
}
