/*
 * Lists the raster fonts that fontconfig knows as strikes and turns a face name into one of them.
 * ReadStrikes queries fontconfig, works out a cell width for each font, drops repeats, sorts, and
 * keeps the strikes that Qt can be made to draw. RasterStrikes holds that list for the life of the
 * process, and FindStrike searches it. ApplyStrike serves callers and also ReadStrikes itself,
 * which measures fonts through the same settings that will later draw them.
 */
#include "fontstrikes.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <tuple>

namespace platform {

namespace {

struct TFcPatternRelease {
  void operator()(FcPattern* P) const { FcPatternDestroy(P); }
};
struct TFcObjectSetRelease {
  void operator()(FcObjectSet* O) const { FcObjectSetDestroy(O); }
};
struct TFcFontSetRelease {
  void operator()(FcFontSet* S) const { FcFontSetDestroy(S); }
};

QString StringOf(FcPattern* P, const char* Object) {
  FcChar8* Value = nullptr;
  // Only the first value of the property is read. The string belongs to the pattern, so it is
  // copied into the QString.
  if (FcPatternGetString(P, Object, 0, &Value) != FcResultMatch || !Value) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(Value));
}

// The cell width a raster font file's name gives ("6x13.pcf.gz", "clR6x13.pcf.gz"); 0 when it
// gives none.
int CellWidthOf(FcPattern* P) {
  // The tail [^/]*$ keeps the match inside the last path component: a folder named "100x75" gives
  // nothing.
  static const QRegularExpression FromFile(QStringLiteral("(\\d+)x(\\d+)[^/]*$"));
  const QRegularExpressionMatch M = FromFile.match(StringOf(P, FC_FILE));
  return M.hasMatch() ? M.captured(1).toInt() : 0;
}

std::vector<TFontStrike> ReadStrikes() {
  std::unique_ptr<FcPattern, TFcPatternRelease> Pattern(FcPatternCreate());
  if (!Pattern) return {};
  FcPatternAddBool(Pattern.get(), FC_SCALABLE, FcFalse);
  std::unique_ptr<FcObjectSet, TFcObjectSetRelease> Objects(
      FcObjectSetBuild(FC_FAMILY, FC_PIXEL_SIZE, FC_FILE, FC_WIDTH, nullptr));
  if (!Objects) return {};
  std::unique_ptr<FcFontSet, TFcFontSetRelease> Fonts(
      FcFontList(nullptr, Pattern.get(), Objects.get()));
  if (!Fonts) return {};

  std::vector<TFontStrike> Strikes;
  for (int I = 0; I < Fonts->nfont; ++I) {
    FcPattern* Font = Fonts->fonts[I];
    const QString Family = StringOf(Font, FC_FAMILY);
    double Pixels = 0;
    // Stays at the normal width when the font gives none, since the result of the FC_WIDTH query
    // is not checked.
    int Stretch = FC_WIDTH_NORMAL;
    if (Family.isEmpty() || IsFileNameFamily(Family)) continue;
    if (FcPatternGetDouble(Font, FC_PIXEL_SIZE, 0, &Pixels) != FcResultMatch || Pixels < 1)
      continue;
    FcPatternGetInteger(Font, FC_WIDTH, 0, &Stretch);
    TFontStrike Strike{Family, CellWidthOf(Font), int(std::lround(Pixels)), Stretch};
    if (Strike.CellWidth <= 0) {
      // A proportional face: its average advance stands for the cell width.
      QFont Drawn;
      // ApplyStrike does not use CellWidth, so the strike can be measured while its width is still
      // 0.
      ApplyStrike(Strike, Drawn);
      Strike.CellWidth = QFontMetrics(Drawn).averageCharWidth();
      if (Strike.CellWidth <= 0) continue;
    }
    // Stretch is not compared, because Name() does not show it: two entries differing only there
    // would bear the same name. The first one listed stays.
    if (std::none_of(Strikes.begin(), Strikes.end(), [&](const TFontStrike& S) {
          return S.Family == Family && S.CellWidth == Strike.CellWidth &&
                 S.PixelSize == Strike.PixelSize;
        }))
      Strikes.push_back(Strike);
  }
  std::sort(Strikes.begin(), Strikes.end(), [](const TFontStrike& A, const TFontStrike& B) {
    return std::make_tuple(A.Family.toLower(), A.PixelSize, A.CellWidth) <
           std::make_tuple(B.Family.toLower(), B.PixelSize, B.CellWidth);
  });
  // Strikes of one family, size and width class cannot be asked for apart: the font system
  // draws one of them. Only that one is offered, so that a listed strike draws as it says.
  std::vector<TFontStrike> Drawable;
  for (const TFontStrike& S : Strikes) {
    // The count includes S itself, so a strike without rivals gives 1 and is kept unmeasured.
    const auto Twins = std::count_if(Strikes.begin(), Strikes.end(), [&](const TFontStrike& T) {
      return T.Family == S.Family && T.PixelSize == S.PixelSize && T.Stretch == S.Stretch;
    });
    if (Twins > 1) {
      QFont Font;
      ApplyStrike(S, Font);
      // If 7x13 and 8x13 share a width class and the font draws "0" 7 pixels wide, 7x13 stays and
      // 8x13 goes.
      if (QFontMetrics(Font).horizontalAdvance(QLatin1Char('0')) != S.CellWidth) continue;
    }
    Drawable.push_back(S);
  }
  return Drawable;
}

} // namespace

QString TFontStrike::Name() const {
  return QStringLiteral("%1 %2x%3").arg(Family).arg(CellWidth).arg(PixelSize);
}

bool IsFileNameFamily(const QString& Family) {
  static const QRegularExpression FileName(QStringLiteral("\\.(pcf|bdf|pfa|pfb|ttf|otf|snf|gz)$"),
                                           QRegularExpression::CaseInsensitiveOption);
  return FileName.match(Family).hasMatch();
}

const std::vector<TFontStrike>& RasterStrikes() {
  static const std::vector<TFontStrike> Strikes = ReadStrikes();
  return Strikes;
}

std::optional<TFontStrike> FindStrike(const QString& Face) {
  // The greedy first group runs to the last space that still leaves a size: "Misc Fixed 6x13"
  // gives "Misc Fixed", 6 and 13.
  static const QRegularExpression Suffix(QStringLiteral("^(.+) (\\d+)x(\\d+)$"));
  const QRegularExpressionMatch M = Suffix.match(Face);
  if (!M.hasMatch()) return std::nullopt;
  const QString Family = M.captured(1);
  // A number too large for int becomes 0, which matches no strike, as listed widths and sizes are
  // at least 1.
  const int Width = M.captured(2).toInt(), Size = M.captured(3).toInt();
  for (const TFontStrike& S : RasterStrikes())
    if (S.CellWidth == Width && S.PixelSize == Size &&
        S.Family.compare(Family, Qt::CaseInsensitive) == 0)
      return S;
  return std::nullopt;
}

void ApplyStrike(const TFontStrike& Strike, QFont& Font) {
  Font.setFamily(Strike.Family);
  Font.setPixelSize(Strike.PixelSize);
  // The width class, not the style name, is what picks "6x13" over "7x13" here.
  Font.setStretch(Strike.Stretch);
}

} // namespace platform
