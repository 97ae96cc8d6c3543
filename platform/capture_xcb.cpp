/*
 * Reads the front window's rectangle and the screen's pixels straight from the X server, over the
 * connection Qt already holds. The window is found from the window manager's property, or from
 * input focus and pointer when no manager answers, and then followed up to its top-level frame. A
 * grab starts as a black picture and is filled strip by strip, each strip decoded by the server's
 * own pixel layout. Failed requests come back as empty replies, so a lost window yields no
 * rectangle and a lost strip stays black.
 */
#include "capture_xcb.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

#include "xcb_util.h"

namespace platform {

namespace {

using xcb::Hold;

// Calls the reply function, dropping any error (a window that has gone away, say) so that it
// does not reach Qt's error handler.
template <typename TCookie, typename TGetReply>
auto Reply(xcb_connection_t* Conn, TCookie Cookie, TGetReply GetReply) {
  // Asking for the error here keeps it out of the event queue; xcb allocates it, so it is freed,
  // and it stays null on success.
  xcb_generic_error_t* Error = nullptr;
  auto Result = Hold(GetReply(Conn, Cookie, &Error));
  free(Error);
  return Result;
}

// A channel of Mask widened to 8 bits by bit replication; the top 8 bits of a wider one.
inline std::uint32_t Channel(std::uint32_t Pixel, std::uint32_t Mask) {
  if (Mask == 0) return 0;
  const int Shift = std::countr_zero(Mask);
  const int Bits = std::popcount(Mask);
  std::uint32_t V = (Pixel & Mask) >> Shift;
  if (Bits >= 8) return (V >> (Bits - 8)) & 0xFF;
  // The bits are repeated until at least 8 are filled, then the top 8 kept. For a 5-bit value of
  // 16, two rounds give 528 in 10 bits, and 528 >> 2 is 132; the full value 31 reaches 255.
  std::uint32_t Out = 0;
  for (int Have = 0; Have < 8; Have += Bits)
    Out = (Out << Bits) | V;
  const int Total = ((8 + Bits - 1) / Bits) * Bits;
  return (Out >> (Total - 8)) & 0xFF;
}

// Most servers hand back screen pixels in at most this many bytes per request.
constexpr std::size_t StripBytes = std::size_t(4) << 20;

// The connection is borrowed from Qt: it must outlive this object, which never closes it.
class TScreenCaptureXcb final : public TScreenCapture {
public:
  explicit TScreenCaptureXcb(xcb_connection_t* Conn) : FConn(Conn) {
    FScreen = xcb::DefaultScreen(Conn);
  }

  QRect ScreenRect() override {
    if (!FScreen) return {};
    // The root is asked each time because the size in the setup data dates from when the
    // connection was opened; that older size is the fallback.
    auto Geometry = Reply(FConn, xcb_get_geometry(FConn, FScreen->root), xcb_get_geometry_reply);
    if (!Geometry) return QRect(0, 0, FScreen->width_in_pixels, FScreen->height_in_pixels);
    return QRect(0, 0, Geometry->width, Geometry->height);
  }

  QRect ForegroundWindowRect() override { return KnownForegroundWindow().value_or(ScreenRect()); }

  std::optional<QRect> KnownForegroundWindow() override {
    xcb_window_t Frame = TopLevelOf(ForegroundWindow());
    if (Frame == XCB_NONE) return std::nullopt;
    auto Geometry = Reply(FConn, xcb_get_geometry(FConn, Frame), xcb_get_geometry_reply);
    if (!Geometry) return std::nullopt;
    // x, y are the outer corner of the border; width and height exclude it.
    const int Border = 2 * Geometry->border_width;
    // The frame is a child of the root, so its position is already in screen coordinates. A width
    // of 800 with a border of 2 gives 804.
    return QRect(Geometry->x, Geometry->y, Geometry->width + Border, Geometry->height + Border);
  }

  void GrabArea(const QRect& Area, TBitmap& Out) override {
    if (Area.isEmpty()) {
      Out.SetSize(0, 0);
      return;
    }
    QImage Whole(Area.size(), QImage::Format_RGB32);
    if (Whole.isNull())
      throw std::runtime_error(
          QCoreApplication::translate("platform", "Bitmap is too large").toStdString());
    Whole.fill(Qt::black);
    const QRect Visible = Area & ScreenRect();
    if (FScreen && !Visible.isEmpty()) {
      // At 4 bytes a pixel, a 1920 wide area allows 4194304 / 7680 = 546 rows, so 1080 rows take
      // two requests, of 546 and 534. At least one row is asked for, or the loop would not
      // advance.
      const int Rows =
          int(std::max<std::size_t>(1, StripBytes / (std::size_t(Visible.width()) * 4)));
      for (int Y = Visible.top(); Y <= Visible.bottom(); Y += Rows) {
        const int H = std::min(Rows, Visible.bottom() + 1 - Y);
        GrabStrip(QRect(Visible.left(), Y, Visible.width(), H), Area.topLeft(), Whole);
      }
    }
    Out.SetImage(Whole);
  }

private:
  xcb_atom_t Atom(const char* Name) {
    // The 1 means only if the atom exists: a name nobody has registered gives none, which
    // WindowProperty then treats as an absent property.
    auto Found = Reply(FConn, xcb_intern_atom(FConn, 1, std::uint16_t(std::strlen(Name)), Name),
                       xcb_intern_atom_reply);
    return Found ? Found->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

  // The window a WINDOW property names; none when it is absent.
  xcb_window_t WindowProperty(xcb_window_t Window, xcb_atom_t Property) {
    if (Window == XCB_NONE || Property == XCB_ATOM_NONE) return XCB_NONE;
    auto Value = Reply(FConn, xcb_get_property(FConn, 0, Window, Property, XCB_ATOM_WINDOW, 0, 1),
                       xcb_get_property_reply);
    // Type, format and length are all checked before the copy below reads four bytes.
    if (!Value || Value->type != XCB_ATOM_WINDOW || Value->format != 32 ||
        xcb_get_property_value_length(Value.get()) < 4)
      return XCB_NONE;
    xcb_window_t Named;
    std::memcpy(&Named, xcb_get_property_value(Value.get()), sizeof Named);
    return Named;
  }

  xcb_window_t ForegroundWindow() {
    if (!FScreen) return XCB_NONE;
    const xcb_window_t Root = FScreen->root;
    // A window manager is alive when the window it names on the root names itself too.
    const xcb_atom_t Check = Atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t Wm = WindowProperty(Root, Check);
    // The second look rejects a property left on the root by a manager that has since gone. With a
    // live manager its answer is final, even when it names no window.
    if (Wm != XCB_NONE && WindowProperty(Wm, Check) == Wm)
      return WindowProperty(Root, Atom("_NET_ACTIVE_WINDOW"));
    auto Focus = Reply(FConn, xcb_get_input_focus(FConn), xcb_get_input_focus_reply);
    xcb_window_t Window = Focus ? Focus->focus : XCB_NONE;
    // These focus values name no particular window, so the root's child under the pointer is taken
    // instead.
    if (Window == XCB_NONE || Window == XCB_INPUT_FOCUS_POINTER_ROOT || Window == Root) {
      auto Pointer = Reply(FConn, xcb_query_pointer(FConn, Root), xcb_query_pointer_reply);
      Window = Pointer ? Pointer->child : XCB_NONE;
    }
    return Window;
  }

  // The child of the root that holds Window: its frame under a window manager.
  xcb_window_t TopLevelOf(xcb_window_t Window) {
    if (!FScreen || Window == XCB_NONE || Window == FScreen->root) return XCB_NONE;
    // Each step up is a separate request and the tree may change in between, so the climb is
    // bounded; running out counts as no window.
    for (int Depth = 0; Depth < 256; ++Depth) {
      auto Tree = Reply(FConn, xcb_query_tree(FConn, Window), xcb_query_tree_reply);
      if (!Tree) return XCB_NONE;
      if (Tree->parent == Tree->root || Tree->parent == XCB_NONE) return Window;
      Window = Tree->parent;
    }
    return XCB_NONE;
  }

  const xcb_visualtype_t* VisualOf(xcb_visualid_t Id) const {
    for (auto Depths = xcb_screen_allowed_depths_iterator(FScreen); Depths.rem;
         xcb_depth_next(&Depths))
      for (auto Visuals = xcb_depth_visuals_iterator(Depths.data); Visuals.rem;
           xcb_visualtype_next(&Visuals))
        if (Visuals.data->visual_id == Id) return Visuals.data;
    return nullptr;
  }

  const xcb_format_t* FormatOf(std::uint8_t Depth) const {
    const xcb_setup_t* Setup = xcb_get_setup(FConn);
    for (auto Formats = xcb_setup_pixmap_formats_iterator(Setup); Formats.rem;
         xcb_format_next(&Formats))
      if (Formats.data->depth == Depth) return Formats.data;
    return nullptr;
  }

  // Copies the screen's Part (inside the screen) into Whole, whose origin is Origin.
  void GrabStrip(const QRect& Part, const QPoint& Origin, QImage& Whole) {
    auto Image =
        Reply(FConn,
              xcb_get_image(FConn, XCB_IMAGE_FORMAT_Z_PIXMAP, FScreen->root, std::int16_t(Part.x()),
                            std::int16_t(Part.y()), std::uint16_t(Part.width()),
                            std::uint16_t(Part.height()), ~0u),
              xcb_get_image_reply);
    // The strip is left as it was, black from GrabArea's fill, here and at the other early
    // returns.
    if (!Image) return;
    const xcb_format_t* Format = FormatOf(Image->depth);
    const xcb_visualtype_t* Visual = VisualOf(Image->visual ? Image->visual : FScreen->root_visual);
    if (!Format || !Visual) return;
    const int Bpp = Format->bits_per_pixel, Pad = Format->scanline_pad;
    if ((Bpp != 16 && Bpp != 24 && Bpp != 32) || Pad < 8) return;
    // Rows are padded up to a multiple of Pad bits: 5 pixels of 24 bits with a pad of 32 make 120
    // bits, rounded to 128, so 16 bytes.
    const std::size_t Stride =
        ((std::size_t(Part.width()) * Bpp + Pad - 1) / Pad) * std::size_t(Pad) / 8;
    const std::uint8_t* Data = xcb_get_image_data(Image.get());
    const std::size_t Length = std::size_t(xcb_get_image_data_length(Image.get()));
    if (Length < Stride * std::size_t(Part.height())) return;

    const bool Lsb = xcb_get_setup(FConn)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    const std::uint32_t R = Visual->red_mask, G = Visual->green_mask, B = Visual->blue_mask;
    // Such pixels already have QRgb's channel layout and need only the alpha byte set; others are
    // taken apart by the visual's masks.
    const bool Plain = Bpp == 32 && Lsb && R == 0xFF0000 && G == 0xFF00 && B == 0xFF;
    const int Bytes = Bpp / 8;
    for (int Row = 0; Row < Part.height(); ++Row) {
      const std::uint8_t* Src = Data + std::size_t(Row) * Stride;
      // Part and Origin are both screen coordinates. With Origin at x -10, a Part starting at x 0
      // lands in column 10.
      auto* Dst = reinterpret_cast<QRgb*>(Whole.scanLine(Part.y() - Origin.y() + Row)) +
                  (Part.x() - Origin.x());
      for (int X = 0; X < Part.width(); ++X, Src += Bytes) {
        std::uint32_t Pixel = 0;
        // The pixel is assembled lowest byte first whatever the server's order, so the result does
        // not depend on this machine's own byte order.
        for (int k = 0; k < Bytes; ++k)
          Pixel |= std::uint32_t(Src[Lsb ? k : Bytes - 1 - k]) << (8 * k);
        Dst[X] = Plain
                     ? (Pixel | 0xFF000000u)
                     : qRgb(int(Channel(Pixel, R)), int(Channel(Pixel, G)), int(Channel(Pixel, B)));
      }
    }
  }

  xcb_connection_t* FConn;
  const xcb_screen_t* FScreen = nullptr;
};

} // namespace

// Without a usable connection the plain Qt capture is returned, so the result is never null.
std::unique_ptr<TScreenCapture> CreateXcbScreenCapture() {
  auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!X11 || !X11->connection()) return std::make_unique<TScreenCapture>();
  return std::make_unique<TScreenCaptureXcb>(X11->connection());
}

} // namespace platform
