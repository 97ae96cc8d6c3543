#include "fontcombobox.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QStyledItemDelegate>

#include "fontfamilies.h"
#include "textfont.h"

namespace platform {

namespace {

// The item code of a family, or empty when the family is not listed.
QString FontKind(const QString& Family) {
  if (!QFontDatabase::isScalable(Family)) return QStringLiteral("R");
  const QList<QFontDatabase::WritingSystem> Systems = QFontDatabase::writingSystems(Family);
  // Some symbol faces claim Latin as well; symbol wins.
  if (Systems.contains(QFontDatabase::Symbol)) return QStringLiteral("TS");
  if (Systems.contains(QFontDatabase::Latin)) return QStringLiteral("TA");
  return {};
}

// Items 18 pixels high, drawn in the standard font.
class TItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return {QStyledItemDelegate::sizeHint(Option, Index).width(), 18};
  }
};

} // namespace

// The small window beside the dropped-down list that shows the preview text in the
// highlighted face.
class TFontPreview : public QWidget {
public:
  explicit TFontPreview(QWidget* Parent) : QWidget(Parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName("FontPreview");
    setFixedSize(240, 60);
    setAttribute(Qt::WA_ShowWithoutActivating);
  }
  QString Face;
  QString Text;
  funcs::TTextRendering Rendering;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    P.fillRect(rect(), Qt::white);
    P.setPen(Qt::black);
    P.drawRect(rect().adjusted(0, 0, -1, -1));
    // Drawn by the search's own text drawing, at 20 pixels, in the rendering the tool uses.
    TTextLook Look;
    Look.Font = {Face.toStdString(), 0, funcs::clBlack, 0};
    Look.Rendering = Rendering;
    Look.Rendering.Points = 0;
    Look.Rendering.Pixels = 20;
    const TTextCell Cell = MeasureText(Look, Text);
    P.setClipRect(rect().adjusted(4, 2, -4, -2));
    DrawText(P, QPointF(4, (height() - Cell.Height) / 2), Look, Text, Qt::black);
  }
};

TscFontComboBox::TscFontComboBox(QWidget* Parent) : QComboBox(Parent) {
  setEditable(false);
  setMaxVisibleItems(12);
  setItemDelegate(new TItemDelegate(this));
  QStringList Items;
  QSet<QString> Seen;
  for (const QString& Listed : QFontDatabase::families()) {
    // A family offered by several foundries is listed as "Family [Foundry]"; one item per
    // family, under the name a font description uses.
    const QString Family = Listed.section(QStringLiteral(" ["), 0, 0);
    if (Family.isEmpty() || Family.startsWith(QLatin1Char('@')) || Seen.contains(Family) ||
        LooksLikeFileName(Listed))
      continue;
    Seen.insert(Family);
    const QString Kind = FontKind(Listed);
    if (!Kind.isEmpty()) Items << Family + QLatin1Char('=') + Kind;
  }
  Items.sort(Qt::CaseInsensitive);
  addItems(Items);
  setCurrentIndex(-1);
  FPreview = new TFontPreview(this);
  connect(this, &QComboBox::highlighted, this, &TscFontComboBox::ShowPreview);
  connect(this, &QComboBox::activated, this, [this](int Index) {
    FFontName = itemText(Index);
    emit Change();
  });
}

int TscFontComboBox::IndexOf(const QString& ItemText) const {
  return findText(ItemText, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TscFontComboBox::SetItemIndex(int Index) {
  const QSignalBlocker Blocker(this);
  setCurrentIndex(Index);
}

void TscFontComboBox::SetFontName(const QString& Name) {
  const QString Key = Name + QLatin1Char('=');
  int Found = -1;
  // An item of exactly this face first, so that "Sans" does not pick "DejaVu Sans".
  for (int I = 0; I < count() && Found < 0; ++I)
    if (itemText(I).startsWith(Key)) Found = I;
  for (int I = 0; I < count() && Found < 0; ++I)
    if (itemText(I).contains(Key)) Found = I;
  if (Found < 0) return;
  SetItemIndex(Found);
  FFontName = itemText(Found);
}

void TscFontComboBox::ShowPreview(int Index) {
  if (Index < 0 || !view() || !view()->isVisible()) return;
  const QString Item = itemText(Index);
  FPreview->Face = Item.left(Item.indexOf(QLatin1Char('=')));
  FPreview->Text = PreviewText;
  FPreview->Rendering = PreviewRendering;
  QWidget* List = view()->window();
  QPoint At = List->mapToGlobal(QPoint(List->width() + 2, 0));
  if (const QScreen* S = List->screen()) {
    const QRect Avail = S->availableGeometry();
    if (At.x() + FPreview->width() > Avail.right())
      At.setX(List->mapToGlobal(QPoint(0, 0)).x() - FPreview->width() - 2);
  }
  FPreview->move(At);
  FPreview->show();
  FPreview->raise();
  FPreview->update();
}

QWidget* TscFontComboBox::Preview() const {
  return FPreview;
}

void TscFontComboBox::hidePopup() {
  FPreview->hide();
  QComboBox::hidePopup();
}

} // namespace platform
