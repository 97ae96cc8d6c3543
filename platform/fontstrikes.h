// Raster faces come in strikes: one pixel size and cell width each ("Fixed" has 6x13, 7x13,
// 8x13, ...). A strike is named as a face of its own, "Family WxH" (cell width x pixel size),
// so that a font settings string can ask for exactly the terminal's "6x13" rather than
// whichever 13-pixel strike the font system would pick.
#pragma once

#include <QFont>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

struct TFontStrike {
  QString Family;    // as the font system names it, e.g. "Fixed"
  int CellWidth = 0; // average advance in pixels
  int PixelSize = 0;
  int Stretch = 100; // the width class that tells it from strikes of the same pixel size
  // "Fixed 6x13": the face name in font settings strings and the font list.
  QString Name() const;
};

// The raster strikes of the installed faces, sorted by family, pixel size, cell width. Faces
// whose family is only their file's name ("cursor.pcf") are no faces a text is written in and
// are left out. Read once per process (after InitFontConfig).
const std::vector<TFontStrike>& RasterStrikes();

// The strike a face name names ("Fixed 6x13"), if any.
std::optional<TFontStrike> FindStrike(const QString& Face);

// Sets Font to the strike: its family, pixel size and width class; the bold and italic wishes
// already in Font pick the strike's bold and italic faces (or are made up where it has none).
void ApplyStrike(const TFontStrike& Strike, QFont& Font);

// True when a listed family is a file's name rather than a face ("cursor.pcf").
bool IsFileNameFamily(const QString& Family);

} // namespace platform
