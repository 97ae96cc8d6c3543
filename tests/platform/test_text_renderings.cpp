// The platform's drawing of a rendering into a coverage mask: the plain rendering is exactly the
// pattern the search drew before renderings existed, and each choice changes what it should.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bitmap.h"
#include "funcs.h"
#include "textfont.h"

namespace {

using funcs::TSmoothing;
using funcs::TTextRendering;

TTextRendering Named(const char* Name) {
  return funcs::FindNamedRendering(Name)->Rendering;
}

} // namespace

// Bit for bit: the plain mask covers exactly the pixels the old pattern drew in the ink.
TEST(TextMask, ThePlainRenderingIsTheOldPattern) {
  const struct {
    funcs::TSFont Font;
    const char* Text;
  } Cases[] = {
      {{"DejaVu Sans", 8, funcs::clBlack, 0}, "Vexilla AVATAR To"},
      {{"DejaVu Serif", 12, 0x0000C0, funcs::fsItalic | funcs::fsUnderline}, "Hello, world"},
      {{"DejaVu Sans Mono", 10, funcs::clWhite, funcs::fsBold | funcs::fsStrikeOut}, "x = 42;"},
  };
  for (const auto& C : Cases) {
    platform::TBitmap Old;
    platform::TCanvas& Canvas = Old.Canvas();
    Canvas.SetFont(C.Font);
    const int W = Canvas.TextWidth(C.Text), H = Canvas.TextHeight(C.Text);
    Old.SetWidth(W);
    Old.SetHeight(H);
    const funcs::TColor Background = funcs::TextBackgroundColor(C.Font.Color);
    Canvas.Brush.Color = Background;
    Canvas.Brush.Style = platform::TBrushStyle::Solid;
    Canvas.Rectangle(-1, -1, W + 1, H + 1);
    Canvas.TextOut(0, 0, C.Text);
    const QImage Image = Old.Image().convertToFormat(QImage::Format_RGB32);

    const funcs::TTextMask Mask =
        platform::DrawTextMask(platform::TTextLook{C.Font, {}, 0}, C.Text, 0, 4000, 4000);
    ASSERT_EQ(Mask.Width, W) << C.Text;
    ASSERT_EQ(Mask.Height, H) << C.Text;
    ASSERT_FALSE(Mask.Subpixel);
    const QRgb Ground =
        qRgb(int(Background & 0xFF), int((Background >> 8) & 0xFF), int((Background >> 16) & 0xFF));
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) {
        const bool Ink = (Image.pixel(X, Y) & 0xFFFFFF) != (Ground & 0xFFFFFF);
        ASSERT_EQ(Mask.Coverage[std::size_t(Y) * W + X], Ink ? 255 : 0)
            << C.Text << " at " << X << "," << Y;
      }
  }
}

TEST(TextMask, EachChoiceChangesWhatItShould) {
  const funcs::TSFont Font{"DejaVu Sans", 10, funcs::clBlack, 0};
  const std::string Text = "AVATAR To Valve";
  const auto MaskOf = [&](const TTextRendering& R, double Phase = 0) {
    return platform::DrawTextMask(platform::TTextLook{Font, R, 96}, Text, Phase, 4000, 4000);
  };
  const funcs::TTextMask Plain = MaskOf({});
  const auto OnlyFull = [](const funcs::TTextMask& M) {
    return std::all_of(M.Coverage.begin(), M.Coverage.end(),
                       [](std::uint8_t C) { return C == 0 || C == 255; });
  };
  EXPECT_TRUE(OnlyFull(Plain));

  // Kerning pulls the pairs together: a narrower cell.
  TTextRendering Kerned;
  Kerned.Kerning = true;
  EXPECT_LT(MaskOf(Kerned).Width, Plain.Width);
  // Smoothing gives partial coverage; subpixel three coverages a pixel, not all alike.
  const funcs::TTextMask Smooth = MaskOf(Named("smooth"));
  EXPECT_FALSE(OnlyFull(Smooth));
  const funcs::TTextMask Sub = MaskOf(Named("qt-subpixel"));
  ASSERT_TRUE(Sub.Subpixel);
  ASSERT_EQ(Sub.Coverage.size(), std::size_t(Sub.Width) * Sub.Height * 3);
  bool Fringed = false;
  for (std::size_t I = 0; I < Sub.Coverage.size(); I += 3)
    Fringed |= Sub.Coverage[I] != Sub.Coverage[I + 2];
  EXPECT_TRUE(Fringed);
  // BGR is RGB with the channels swapped.
  const funcs::TTextMask Bgr = MaskOf([] {
    TTextRendering R = Named("qt-subpixel");
    R.Smoothing = TSmoothing::SubpixelBgr;
    return R;
  }());
  ASSERT_EQ(Bgr.Coverage.size(), Sub.Coverage.size());
  for (std::size_t I = 0; I < Sub.Coverage.size(); I += 3) {
    EXPECT_EQ(Bgr.Coverage[I], Sub.Coverage[I + 2]);
    EXPECT_EQ(Bgr.Coverage[I + 2], Sub.Coverage[I]);
  }

  // Unhinted advances: four pen phases that draw differently; hinted ones: one.
  EXPECT_EQ(platform::PenPhases({}), 1);
  EXPECT_EQ(platform::PenPhases(Named("gtk-smooth")), 1);
  EXPECT_EQ(platform::PenPhases(Named("qt-smooth")), 4);
  EXPECT_NE(MaskOf(Named("qt-smooth"), 0).Coverage, MaskOf(Named("qt-smooth"), 0.5).Coverage);

  // Toolkit spacing: the plain glyphs at rounded unhinted advances, kerned.
  const funcs::TTextMask Gtk = MaskOf(Named("gtk"));
  EXPECT_TRUE(OnlyFull(Gtk));
  EXPECT_EQ(Gtk.Height, Plain.Height);
  EXPECT_NE(Gtk.Width, Plain.Width);
}

TEST(TextMask, SizesAndDpi) {
  const funcs::TSFont Font{"DejaVu Sans", 10, funcs::clBlack, 0};
  const auto Height = [&](const TTextRendering& R, double Dpi) {
    return platform::MeasureText(platform::TTextLook{Font, R, Dpi}, "Hg").Height;
  };
  TTextRendering Px14;
  Px14.Pixels = 14;
  TTextRendering Pt105;
  Pt105.Points = 10.5; // 14 px at 96 dpi
  EXPECT_EQ(Height(Px14, 96), Height(Pt105, 96));
  EXPECT_EQ(Height(Px14, 96), Height(Px14, 300)); // pixels do not follow the DPI
  EXPECT_GT(Height({}, 200), Height({}, 96));
  // Nothing larger than the picture is drawn.
  EXPECT_EQ(platform::DrawTextMask(platform::TTextLook{Font, Px14, 96}, "Hg", 0, 5, 5).Width, 0);
}
