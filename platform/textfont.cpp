#include "textfont.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fontconfig/fontconfig.h>
#include <memory>

#include "fontfamilies.h"
#include "picture_file.h"

namespace platform {

namespace {

// Added after the system's settings, so these rules win: raster faces are listed although
// Debian rejects them by default, and glyph shapes do not follow a user's autohint or hinting
// choice (other programs on the same screen draw with the font's own full hinting).
constexpr const char* ExtraFontConfig = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <selectfont>
    <acceptfont>
      <pattern><patelt name="scalable"><bool>false</bool></patelt></pattern>
    </acceptfont>
  </selectfont>
  <match target="font">
    <edit name="autohint" mode="assign"><bool>false</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
  </match>
</fontconfig>
)";

// A size beyond any screen; keeps a wild Size from asking the rasteriser for giant glyphs.
constexpr int MaxPixelSize = funcs::MaxTextPixels;

struct TFcConfigRelease {
  void operator()(FcConfig* Config) const { FcConfigDestroy(Config); }
};

bool LoadFontConfig() {
  std::unique_ptr<FcConfig, TFcConfigRelease> Config(FcConfigCreate());
  if (!Config) return false;
  // A null name loads the system's configuration, as FcInit would.
  if (!FcConfigParseAndLoad(Config.get(), nullptr, FcTrue)) return false;
  const auto* Extra = reinterpret_cast<const FcChar8*>(ExtraFontConfig);
  if (!FcConfigParseAndLoadFromMemory(Config.get(), Extra, FcTrue)) return false;
  if (!FcConfigBuildFonts(Config.get())) return false;
  // FcConfigSetCurrent takes its own reference; ours is released by the unique_ptr.
  return FcConfigSetCurrent(Config.get());
}

} // namespace

void InitFontConfig() {
  // Once per process; a failure leaves the system's configuration in place.
  static const bool Loaded = LoadFontConfig();
  (void)Loaded;
}

void PrepareEnvironment(bool ForceOffscreen) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  if (ForceOffscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Every picture Qt decodes for us, within the engine's bounds rather than Qt's smaller default.
  AllowBoundedImages();
}

double ScreenDpi() {
  if (qGuiApp) {
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
      return Screen->logicalDotsPerInch();
  }
  return 96.0;
}

int PointsToPixels(int Points) {
  const double Pixels = std::round(double(Points) * ScreenDpi() / 72.0);
  return int(std::clamp(Pixels, -double(MaxPixelSize), double(MaxPixelSize)));
}

namespace {

using funcs::THinting;
using funcs::TSmoothing;
using funcs::TTextRendering;

double LookDpi(const TTextLook& Look) {
  return Look.Dpi > 0 ? std::clamp(Look.Dpi, funcs::MinDpi, funcs::MaxDpi) : ScreenDpi();
}

double LookPixels(const TTextLook& Look) {
  const double Pixels = funcs::PixelSize(Look.Font.Size, Look.Rendering, LookDpi(Look));
  return std::clamp(Pixels, -double(MaxPixelSize), double(MaxPixelSize));
}

// Full hinting snaps the size to whole pixels (as FreeType does for hinted TrueType faces, and
// as programs asking for pixel sizes do); lighter hinting draws at the fractional size.
bool WholePixelGlyphs(const TTextRendering& R) {
  return R.Hinting == THinting::Full || R.ToolkitSpacing;
}

// The DPI Qt turns a point size into pixels with, wherever it draws (screen and images alike).
double QtFontDpi() {
  if (qGuiApp) {
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
      return std::max(1.0, double(qRound(Screen->logicalDotsPerInchY())));
  }
  return 96.0;
}

QFont BaseFont(const funcs::TSFont& Font) {
  QFont Result(DatabaseFamily(QString::fromStdString(Font.Name)));
  Result.setBold((Font.Style & funcs::fsBold) != 0);
  Result.setItalic((Font.Style & funcs::fsItalic) != 0);
  Result.setUnderline((Font.Style & funcs::fsUnderline) != 0);
  Result.setStrikeOut((Font.Style & funcs::fsStrikeOut) != 0);
  return Result;
}

void SetPixels(QFont& F, double Pixels, bool Whole) {
  // Qt refuses a pixel size below 1; a size of 0 or less draws at the smallest size instead.
  if (Whole || Pixels < 1)
    F.setPixelSize(std::clamp(int(std::round(Pixels)), 1, MaxPixelSize));
  else
    F.setPointSizeF(Pixels * 72.0 / QtFontDpi());
}

QFont::HintingPreference Hinting(THinting H) {
  switch (H) {
  case THinting::Full:
    return QFont::PreferFullHinting;
  case THinting::Slight:
    return QFont::PreferVerticalHinting;
  case THinting::None:
    return QFont::PreferNoHinting;
  }
  return QFont::PreferFullHinting;
}

} // namespace

QFont MakeQFont(const funcs::TSFont& Font) {
  return MakeLookFont(TTextLook{Font, {}, 0});
}

QFont MakeLookFont(const TTextLook& Look) {
  const TTextRendering& R = Look.Rendering;
  QFont Result = BaseFont(Look.Font);
  SetPixels(Result, LookPixels(Look), WholePixelGlyphs(R));
  // Unsmoothed: glyph pixels exactly the text colour. Subpixel text is drawn greyscale at three
  // times the width and filtered by us, so Qt never picks a subpixel order of its own.
  if (funcs::IsSmoothed(R))
    Result.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  else
    Result.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  Result.setHintingPreference(Hinting(R.Hinting));
  Result.setKerning(R.Kerning && !R.ToolkitSpacing);
  return Result;
}

namespace {

// Toolkit spacing: glyphs of the whole-pixel hinted font, each advanced by its unhinted
// (kerned) advance at the fractional size, rounded to whole pixels.
struct TToolkitLayout {
  QList<QGlyphRun> Runs;
  int Width = 0;
};

TToolkitLayout ToolkitLayout(const TTextLook& Look, const QString& Text) {
  TToolkitLayout Result;
  QFont Design = BaseFont(Look.Font);
  Design.setUnderline(false);
  Design.setStrikeOut(false);
  SetPixels(Design, LookPixels(Look), false);
  Design.setHintingPreference(QFont::PreferNoHinting);
  Design.setKerning(Look.Rendering.Kerning);
  QTextLayout Layout(Text, Design);
  QTextOption Option;
  Option.setWrapMode(QTextOption::NoWrap);
  Layout.setTextOption(Option);
  Layout.beginLayout();
  QTextLine Line = Layout.createLine();
  if (!Line.isValid()) {
    Layout.endLayout();
    return Result;
  }
  Line.setLineWidth(1e9);
  Layout.endLayout();
  const double Natural = Line.naturalTextWidth();

  struct TGlyph {
    quint32 Index;
    double X;
    int Run;
  };
  std::vector<TGlyph> Glyphs;
  const QList<QGlyphRun> Design_Runs = Line.glyphRuns();
  for (int R = 0; R < Design_Runs.size(); ++R) {
    const QList<quint32> Indexes = Design_Runs[R].glyphIndexes();
    const QList<QPointF> Positions = Design_Runs[R].positions();
    for (qsizetype I = 0; I < Indexes.size() && I < Positions.size(); ++I)
      Glyphs.push_back({Indexes[I], Positions[I].x(), R});
  }
  std::stable_sort(Glyphs.begin(), Glyphs.end(),
                   [](const TGlyph& A, const TGlyph& B) { return A.X < B.X; });

  const QFont GlyphFont = MakeLookFont(Look);
  const QRawFont Primary = QRawFont::fromFont(GlyphFont);
  const double Whole = std::clamp(std::round(LookPixels(Look)), 1.0, double(MaxPixelSize));
  std::vector<QList<quint32>> Indexes(Design_Runs.size());
  std::vector<QList<QPointF>> Positions(Design_Runs.size());
  double Pen = 0;
  for (std::size_t I = 0; I < Glyphs.size(); ++I) {
    const double Next = I + 1 < Glyphs.size() ? Glyphs[I + 1].X : Natural;
    Indexes[Glyphs[I].Run].push_back(Glyphs[I].Index);
    Positions[Glyphs[I].Run].push_back(QPointF(Pen, 0));
    Pen += std::floor(Next - Glyphs[I].X + 0.5);
  }
  for (int R = 0; R < Design_Runs.size(); ++R) {
    if (Indexes[R].isEmpty()) continue;
    QRawFont Raw = Design_Runs[R].rawFont();
    if (Raw.familyName() == Primary.familyName() && Raw.style() == Primary.style()) {
      Raw = Primary;
    } else {
      Raw.setPixelSize(Whole);
    }
    QGlyphRun Run;
    Run.setRawFont(Raw);
    Run.setGlyphIndexes(Indexes[R]);
    Run.setPositions(Positions[R]);
    Result.Runs.push_back(Run);
  }
  Result.Width = int(std::max(0.0, Pen));
  return Result;
}

// Pango's line geometry: the thickness in whole pixels, the line moved onto the pixel grid.
// Both in Pango units (1/1024 pixel); Position is the line's top above the baseline.
void QuantizeLine(int& Thickness, int& Position) {
  constexpr int Scale = 1024;
  int Pixels = (Thickness + Scale / 2) / Scale;
  if (Pixels == 0) Pixels = 1;
  int Centre = 0;
  if (Pixels & 1)
    Centre = ((Position - Thickness / 2) & ~(Scale - 1)) + Scale / 2;
  else
    Centre = (Position - Thickness / 2 + Scale / 2) & ~(Scale - 1);
  Position = Centre + (Scale * Pixels) / 2;
  Thickness = Pixels * Scale;
}

std::int16_t Int16At(const QByteArray& Table, int Offset) {
  if (Table.size() < Offset + 2) return 0;
  return std::int16_t((std::uint8_t(Table[Offset]) << 8) | std::uint8_t(Table[Offset + 1]));
}

// The underline and strike-out lines as Pango places them, from the face's tables.
void DrawToolkitLines(QPainter& Painter, QPointF Baseline, int Width, const TTextLook& Look) {
  const std::uint8_t Style = Look.Font.Style;
  if (!(Style & (funcs::fsUnderline | funcs::fsStrikeOut)) || Width <= 0) return;
  const QRawFont Raw = QRawFont::fromFont(MakeLookFont(Look));
  const double Em = Raw.unitsPerEm() > 0 ? Raw.unitsPerEm() : 2048.0;
  const double Units = LookPixels(Look) * 1024.0 / Em;
  const auto Line = [&](int Thickness, int Position) {
    QuantizeLine(Thickness, Position);
    const double Top = Baseline.y() - Position / 1024.0;
    Painter.fillRect(QRectF(Baseline.x(), Top, Width, Thickness / 1024.0), Painter.pen().color());
  };
  if (Style & funcs::fsUnderline) {
    const QByteArray Post = Raw.fontTable("post");
    int Thickness = int(Int16At(Post, 10) * Units), Position = int(Int16At(Post, 8) * Units);
    if (Thickness <= 0 || Position == 0) {
      Thickness = int(LookPixels(Look) * 1024.0 / 14.0);
      Position = -Thickness;
    }
    // Pango adds the line's thickness below its position, and keeps it below the baseline.
    QuantizeLine(Thickness, Position);
    Position = std::min(Position, -1024);
    const double Top = Baseline.y() - Position / 1024.0;
    Painter.fillRect(QRectF(Baseline.x(), Top, Width, Thickness / 1024.0), Painter.pen().color());
  }
  if (Style & funcs::fsStrikeOut) {
    const QByteArray Os2 = Raw.fontTable("OS/2");
    int Thickness = int(Int16At(Os2, 26) * Units), Position = int(Int16At(Os2, 28) * Units);
    if (Thickness <= 0 || Position <= 0) {
      Thickness = int(LookPixels(Look) * 1024.0 / 14.0);
      Position = int(QFontMetricsF(MakeLookFont(Look)).ascent() * 1024.0 / 3.0);
    }
    Line(Thickness, Position);
  }
}

} // namespace

TTextCell MeasureText(const TTextLook& Look, const QString& Text) {
  const QFont Font = MakeLookFont(Look);
  const QFontMetrics Metrics(Font);
  TTextCell Cell;
  Cell.Ascent = Metrics.ascent();
  Cell.Height = Metrics.ascent() + Metrics.descent();
  if (Look.Rendering.ToolkitSpacing)
    Cell.Width = ToolkitLayout(Look, Text).Width;
  else if (WholePixelGlyphs(Look.Rendering) && !Look.Rendering.Kerning)
    Cell.Width = Metrics.horizontalAdvance(Text);
  else
    Cell.Width = int(std::ceil(QFontMetricsF(Font).horizontalAdvance(Text) - 1e-6));
  return Cell;
}

void DrawText(QPainter& Painter, QPointF Origin, const TTextLook& Look, const QString& Text,
              const QColor& Ink) {
  const QFont Font = MakeLookFont(Look);
  const QFontMetrics Metrics(Font);
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setRenderHint(QPainter::TextAntialiasing, funcs::IsSmoothed(Look.Rendering));
  Painter.setFont(Font);
  Painter.setPen(Ink);
  const QPointF Baseline(Origin.x(), Origin.y() + Metrics.ascent());
  if (Look.Rendering.ToolkitSpacing) {
    const TToolkitLayout Layout = ToolkitLayout(Look, Text);
    for (const QGlyphRun& Run : Layout.Runs)
      Painter.drawGlyphRun(Baseline, Run);
    DrawToolkitLines(Painter, Baseline, Layout.Width, Look);
  } else {
    Painter.drawText(Baseline, Text);
  }
  Painter.restore();
}

int PenPhases(const funcs::TTextRendering& Rendering) {
  // Unhinted advances put glyphs at fractions of a pixel, so where the text starts changes
  // how they fall on the pixels; whole advances keep them where the first glyph is.
  return WholePixelGlyphs(Rendering) ? 1 : 4;
}

funcs::TTextMask DrawTextMask(const TTextLook& Look, const std::string& Text, double Phase,
                              int MaxWidth, int MaxHeight) {
  funcs::TTextMask Mask;
  const QString S = QString::fromStdString(Text);
  const TTextCell Cell = MeasureText(Look, S);
  const int Width = Cell.Width + (Phase > 0 ? 1 : 0);
  const int Height = Cell.Height;
  if (Width <= 0 || Height <= 0 || Width > MaxWidth || Height > MaxHeight) return Mask;
  const bool Subpixel = Look.Rendering.Smoothing == TSmoothing::SubpixelRgb ||
                        Look.Rendering.Smoothing == TSmoothing::SubpixelBgr;
  Mask.Width = Width;
  Mask.Height = Height;
  Mask.Subpixel = Subpixel;

  if (!Subpixel) {
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(Qt::black);
    Mask.Coverage.assign(std::size_t(Width) * std::size_t(Height), 0);
    const auto Add = [&](const QImage& Drawn) {
      for (int Y = 0; Y < Height; ++Y) {
        const auto* Line = reinterpret_cast<const QRgb*>(Drawn.constScanLine(Y));
        for (int X = 0; X < Width; ++X) {
          std::uint8_t& C = Mask.Coverage[std::size_t(Y) * Width + X];
          C = std::uint8_t(std::min(255, C + qRed(Line[X])));
        }
      }
    };
    if (Look.Rendering.ToolkitSpacing && funcs::IsSmoothed(Look.Rendering)) {
      // cairo adds the coverage of glyphs that overlap (a kerned "AV") instead of laying one
      // over the other: each glyph on its own, summed.
      const QFont Font = MakeLookFont(Look);
      const QPointF Baseline(Phase, QFontMetrics(Font).ascent());
      const TToolkitLayout Layout = ToolkitLayout(Look, S);
      for (const QGlyphRun& Run : Layout.Runs) {
        const QList<quint32> Indexes = Run.glyphIndexes();
        const QList<QPointF> Positions = Run.positions();
        for (qsizetype I = 0; I < Indexes.size() && I < Positions.size(); ++I) {
          QGlyphRun One;
          One.setRawFont(Run.rawFont());
          One.setGlyphIndexes({Indexes[I]});
          One.setPositions({Positions[I]});
          Image.fill(Qt::black);
          {
            QPainter Painter(&Image);
            Painter.setRenderHint(QPainter::TextAntialiasing, true);
            Painter.setPen(Qt::white);
            Painter.drawGlyphRun(Baseline, One);
          }
          Add(Image);
        }
      }
      Image.fill(Qt::black);
      {
        QPainter Painter(&Image);
        Painter.setPen(Qt::white);
        DrawToolkitLines(Painter, Baseline, Layout.Width, Look);
      }
      Add(Image);
      return Mask;
    }
    {
      QPainter Painter(&Image);
      DrawText(Painter, QPointF(Phase, 0), Look, S, Qt::white);
    }
    Add(Image);
    return Mask;
  }

  // Subpixel: the greyscale text at three times the width (two subpixels of margin each
  // side), then FreeType's default LCD filter across each subpixel's neighbours.
  constexpr int Margin = 2;
  const int Wide = 3 * Width + 2 * Margin;
  QImage Image(Wide, Height, QImage::Format_RGB32);
  Image.fill(Qt::black);
  {
    QPainter Painter(&Image);
    Painter.scale(3, 1);
    DrawText(Painter, QPointF(Phase + Margin / 3.0, 0), Look, S, Qt::white);
  }
  static constexpr int Filter[5] = {8, 77, 86, 77, 8};
  const bool Bgr = Look.Rendering.Smoothing == TSmoothing::SubpixelBgr;
  Mask.Coverage.resize(std::size_t(Width) * std::size_t(Height) * 3);
  for (int Y = 0; Y < Height; ++Y) {
    const auto* Line = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
    for (int X = 0; X < Width; ++X)
      for (int J = 0; J < 3; ++J) {
        const int K = Margin + 3 * X + J;
        int Sum = 0;
        for (int D = -2; D <= 2; ++D)
          if (K + D >= 0 && K + D < Wide) Sum += Filter[D + 2] * qRed(Line[K + D]);
        const int Channel = Bgr ? 2 - J : J;
        Mask.Coverage[(std::size_t(Y) * Width + X) * 3 + Channel] =
            std::uint8_t(std::min(255, (Sum + 128) >> 8));
      }
  }
  return Mask;
}

} // namespace platform
