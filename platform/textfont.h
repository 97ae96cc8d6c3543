// Text drawn the way other programs draw it. The one place that turns a font and a rendering
// into pixels: the search's patterns, the sample label and the font list's preview all come
// from here.
#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

#include "text_match.h"
#include "text_rendering.h"
#include "types.h"

class QPainter;

namespace platform {

// Loads our fontconfig settings (raster fonts accepted, autohint off). Call before the
// application object exists.
void InitFontConfig();
// Sets the environment the programs need before the application object exists:
// QT_ENABLE_HIGHDPI_SCALING=0, QT_QPA_PLATFORM=offscreen when ForceOffscreen, and Qt's image
// readers allowed what the engine's bounds allow (AllowBoundedImages).
void PrepareEnvironment(bool ForceOffscreen);

// The logical DPI of the primary screen (96 without one).
double ScreenDpi();
// round(Points x logical DPI of the primary screen / 72).
int PointsToPixels(int Points);

// A font, how its text is rendered, and the DPI that turns its points into pixels.
struct TTextLook {
  funcs::TSFont Font{"Tahoma", 8, funcs::clBlack, 0};
  funcs::TTextRendering Rendering;
  double Dpi = 0; // 0 or less: the screen's
};

// The QFont the plain rendering draws with at the screen's DPI (the search's and sample's font
// before renderings existed); the glyph font of a look otherwise.
QFont MakeQFont(const funcs::TSFont& Font);
QFont MakeLookFont(const TTextLook& Look);

// The cell a text is searched as: its advance width (rounded up), ascent + descent, and the
// baseline's distance from the top.
struct TTextCell {
  int Width = 0, Height = 0, Ascent = 0;
};
TTextCell MeasureText(const TTextLook& Look, const QString& Text);

// Draws Text in Ink with its cell's top-left corner at Origin (a fractional x moves the pen by
// that fraction of a pixel where the rendering places glyphs at fractions).
void DrawText(QPainter& Painter, QPointF Origin, const TTextLook& Look, const QString& Text,
              const QColor& Ink);

// How many sub-pixel pen phases a rendering's text can start at (1, or 4 for quarter pixels).
int PenPhases(const funcs::TTextRendering& Rendering);
// The text's coverage in its cell, drawn with the pen at Phase (0 <= Phase < 1) pixels right of
// the cell's left edge; an empty mask when the text has no cell or is larger than MaxWidth x
// MaxHeight (nothing is drawn then).
funcs::TTextMask DrawTextMask(const TTextLook& Look, const std::string& Text, double Phase,
                              int MaxWidth, int MaxHeight);

} // namespace platform
