#include "textfont.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <memory>

#include "fontfamilies.h"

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
constexpr int MaxPixelSize = 2048;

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
}

int PointsToPixels(int Points) {
  double Dpi = 96.0;
  if (qGuiApp) {
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
      Dpi = Screen->logicalDotsPerInch();
  }
  const double Pixels = std::round(double(Points) * Dpi / 72.0);
  return int(std::clamp(Pixels, -double(MaxPixelSize), double(MaxPixelSize)));
}

QFont MakeQFont(const funcs::TSFont& Font) {
  QFont Result(DatabaseFamily(QString::fromStdString(Font.Name)));
  // Qt refuses a pixel size below 1; a size of 0 or less draws at the smallest size instead.
  Result.setPixelSize(std::clamp(PointsToPixels(Font.Size), 1, MaxPixelSize));
  Result.setBold((Font.Style & funcs::fsBold) != 0);
  Result.setItalic((Font.Style & funcs::fsItalic) != 0);
  Result.setUnderline((Font.Style & funcs::fsUnderline) != 0);
  Result.setStrikeOut((Font.Style & funcs::fsStrikeOut) != 0);
  // Glyph pixels exactly the text colour, whole-pixel advances, no pair adjustments: the
  // layout other non-antialiased renderers produce.
  Result.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  Result.setHintingPreference(QFont::PreferFullHinting);
  Result.setKerning(false);
  return Result;
}

} // namespace platform
