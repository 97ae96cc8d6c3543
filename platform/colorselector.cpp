#include "colorselector.h"

#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs.h"
#include <algorithm>

namespace platform {

namespace {

QColor ToQColor(funcs::TColor C) {
  return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF));
}

funcs::TColor FromQColor(const QColor& C) {
  return funcs::TColor(C.red()) | (funcs::TColor(C.green()) << 8) | (funcs::TColor(C.blue()) << 16);
}

// The palette: eight columns of five rows, the usual 40 colours of a drop-down colour button.
constexpr funcs::TColor PaletteColors[] = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
    0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
    0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x999999,
    0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
    0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
};

// The drop-down palette. Opened by the mouse it takes no grab, so that the pointer keeps
// reaching the other windows while it is open (picking a colour from a screenshot shows a live
// preview at once); any press outside it or Escape closes it, and that press still goes where
// it was aimed. Opened by the keyboard it is an ordinary popup that the keys can walk.
class TDropDown : public QFrame {
public:
  TDropDown(QWidget* Owner, bool ForKeyboard)
      : QFrame(Owner, ForKeyboard ? Qt::Popup | Qt::FramelessWindowHint
                                  : Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName("ColorForm");
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    if (!ForKeyboard) {
      setAttribute(Qt::WA_ShowWithoutActivating);
      qApp->installEventFilter(this);
    }
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* W = qobject_cast<QWidget*>(Watched);
      if (W && W != this && !isAncestorOf(W)) close();
      break;
    }
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape && isVisible()) {
        close();
        return true;
      }
      break;
    case QEvent::ApplicationDeactivate:
      close();
      break;
    default:
      break;
    }
    return false;
  }
};

} // namespace

TColorSelector::TColorSelector(QWidget* Parent) : QWidget(Parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::ArrowCursor);
  setMinimumSize(24, 16);
}

void TColorSelector::SetColor(funcs::TColor Color) {
  FColor = Color & 0xFFFFFF;
  update();
}

void TColorSelector::paintEvent(QPaintEvent*) {
  QPainter P(this);
  const QRect R = rect();
  P.fillRect(R, palette().button());
  P.setPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Mid));
  P.drawRect(R.adjusted(0, 0, -1, -1));
  // Swatch on the left, arrow in a strip on the right.
  const int Arrow = 12;
  const QRect Swatch = R.adjusted(3, 3, -(Arrow + 4), -3);
  P.fillRect(Swatch, ToQColor(FColor));
  P.setPen(Qt::black);
  P.drawRect(Swatch.adjusted(0, 0, -1, -1));
  const int Cx = R.right() - Arrow / 2 - 2;
  const int Cy = R.center().y();
  P.setBrush(palette().color(QPalette::ButtonText));
  P.setPen(Qt::NoPen);
  const QPoint Tri[3] = {{Cx - 4, Cy - 2}, {Cx + 4, Cy - 2}, {Cx, Cy + 2}};
  P.drawPolygon(Tri, 3);
}

void TColorSelector::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(Event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  DropDown(false);
  emit Click();
}

void TColorSelector::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
  case Qt::Key_Space:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    DropDown(true);
    emit Click();
    break;
  default:
    QWidget::keyPressEvent(Event);
  }
}

void TColorSelector::Choose(funcs::TColor Color) {
  Color &= 0xFFFFFF;
  if (Color == FColor) return;
  SetColor(Color);
  emit ChangeColor();
}

QWidget* TColorSelector::Palette() const {
  return FPalette;
}

void TColorSelector::DropDown(bool ForKeyboard) {
  // One palette at a time; it deletes itself when it closes.
  if (FPalette) FPalette->close();
  auto* Popup = new TDropDown(this, ForKeyboard);
  auto* Layout = new QVBoxLayout(Popup);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->setSpacing(4);
  auto* Grid = new QGridLayout;
  Grid->setSpacing(2);
  int I = 0;
  for (funcs::TColor C : PaletteColors) {
    auto* B = new QToolButton(Popup);
    B->setObjectName(QStringLiteral("color%1").arg(I));
    B->setFixedSize(18, 18);
    B->setAutoRaise(true);
    const QColor Q = ToQColor(C);
    B->setToolTip(Q.name());
    B->setAccessibleName(Q.name());
    B->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }").arg(Q.name()));
    connect(B, &QToolButton::clicked, this, [this, Popup, C] {
      Popup->close();
      Choose(C);
    });
    Grid->addWidget(B, I / 8, I % 8);
    ++I;
  }
  Layout->addLayout(Grid);
  auto* More = new QPushButton(tr("More colours..."), Popup);
  More->setObjectName("btMore");
  More->setAccessibleName(More->text());
  connect(More, &QPushButton::clicked, this, [this, Popup] {
    Popup->close();
    QColorDialog Dialog(ToQColor(FColor), window());
    KeepAboveTools(&Dialog);
    if (Dialog.exec() == QDialog::Accepted && Dialog.selectedColor().isValid())
      Choose(FromQColor(Dialog.selectedColor()));
  });
  Layout->addWidget(More);
  FPalette = Popup;
  Popup->adjustSize();
  // Below the button, or above it where the screen ends; never off the screen's sides.
  QPoint At = mapToGlobal(QPoint(0, height()));
  if (const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect Avail = Screen->availableGeometry();
    const QSize Size = Popup->frameGeometry().size().expandedTo(Popup->size());
    if (At.y() + Size.height() > Avail.bottom() + 1)
      At.setY(mapToGlobal(QPoint(0, 0)).y() - Size.height());
    At.setX(
        std::clamp(At.x(), Avail.left(), std::max(Avail.left(), Avail.right() + 1 - Size.width())));
    At.setY(
        std::clamp(At.y(), Avail.top(), std::max(Avail.top(), Avail.bottom() + 1 - Size.height())));
  }
  Popup->move(At);
  // Not modal: the owner's Click runs while the palette is open.
  Popup->show();
}

} // namespace platform
