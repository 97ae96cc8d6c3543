// The text functions of the drawing surface.
#include <QFontMetrics>
#include <QPainter>

#include "bitmap.h"
#include "textfont.h"

namespace platform {

namespace {

// The red channel sits in the lowest byte and blue in the third, so 0xFF8000 gives red 0, green
// 128, blue 255.
QColor ToQColor(TColor Color) {
  // The flag byte has no meaning for a drawn pixel.
  return QColor(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF));
}

} // namespace

void TCanvas::SetFont(const funcs::TSFont& Font) {
  FFont = Font;
}

int TCanvas::TextWidth(const std::string& Text) const {
  return QFontMetrics(MakeQFont(FFont)).horizontalAdvance(QString::fromStdString(Text));
}

// The height depends on the font alone, so an empty text is as tall as any other.
int TCanvas::TextHeight(const std::string&) const {
  const QFontMetrics Metrics(MakeQFont(FFont));
  return Metrics.ascent() + Metrics.descent();
}

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  QImage& Image = FOwner->Image();
  if (Image.isNull()) return;
  const QFont Font = MakeQFont(FFont);
  const QFontMetrics Metrics(Font);
  const QString S = QString::fromStdString(Text);
  QPainter Painter(&Image);
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setRenderHint(QPainter::TextAntialiasing, false);
  // The filled cell has the same extent that TextWidth and TextHeight report, so callers can lay
  // out by them.
  if (Brush.Style != TBrushStyle::Clear)
    Painter.fillRect(X, Y, Metrics.horizontalAdvance(S), Metrics.ascent() + Metrics.descent(),
                     ToQColor(Brush.Color));
  Painter.setFont(Font);
  Painter.setPen(ToQColor(FFont.Color));
  // drawText places the baseline, not the top, so the ascent is added to make Y the cell's top
  // edge.
  Painter.drawText(QPoint(X, Y + Metrics.ascent()), S);
}

} // namespace platform
