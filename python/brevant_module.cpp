// The engine for Python scripts: the same exact searches as brevant-find, on files, bytes,
// NumPy arrays, PIL images or the screen.
#include <pybind11/eval.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "brevant_version.h"
#include "cli.h"
#include "funcs.h"
#include "messages.h"
#include "sources.h"
#include "translations.h"
#include "x11.h"

namespace py = pybind11;

namespace {

// --- the application object Qt's fonts, clipboard and screen need ---------------------------

std::unique_ptr<QGuiApplication>& OwnedApp() {
  static std::unique_ptr<QGuiApplication> App;
  return App;
}

// Made on first need, in the calling thread; a script that already runs a Qt GUI keeps its own.
void EnsureApp() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (QCoreApplication::instance())
    throw std::runtime_error("brevant needs a Qt GUI application; this process runs a "
                             "QCoreApplication");
  cli::PreparePlatform();
  // Qt's chatter (a missing XDG_RUNTIME_DIR, say) is no concern of the script's.
  qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Message) {
    if (Type == QtCriticalMsg || Type == QtFatalMsg)
      std::fprintf(stderr, "brevant: %s\n", Message.toUtf8().constData());
  });
  static int Argc = 1;
  static char Name[] = "brevant";
  static char* Argv[] = {Name, nullptr};
  OwnedApp() = std::make_unique<QGuiApplication>(Argc, Argv);
  // Messages in the user's language, as brevant-find gives them.
  platform::LoadTranslations();
}

// --- pictures in -------------------------------------------------------------------------------

enum class TRole { Pattern, Input };

// NumPy arrays and PIL images: H x W x 3 or 4 bytes, top row first.
funcs::TFastDIB FromPixels(const std::uint8_t* Data, py::ssize_t Height, py::ssize_t Width,
                           py::ssize_t Channels, py::ssize_t RowStride, py::ssize_t PixelStride,
                           py::ssize_t ChannelStride, bool Bgr) {
  if (Channels != 3 && Channels != 4)
    throw py::value_error("a picture array must have 3 or 4 channels (H x W x 3 or 4)");
  if (Height > funcs::MaxBitmapDimension || Width > funcs::MaxBitmapDimension)
    throw py::value_error("picture is too large");
  funcs::TFastDIB Dib;
  Dib.Allocate(int(Width), int(Height), 24);
  const py::ssize_t R = Bgr ? 2 : 0, B = Bgr ? 0 : 2;
  for (py::ssize_t Y = 0; Y < Height; ++Y) {
    const std::uint8_t* Src = Data + Y * RowStride;
    std::uint8_t* Dst = Dib.RowPtr(int(Height - 1 - Y));
    // The common layouts in tight loops the compiler vectorises.
    if (PixelStride == 3 && ChannelStride == 1 && Bgr) {
      std::memcpy(Dst, Src, std::size_t(Width) * 3);
      continue;
    }
    if (PixelStride == 3 && ChannelStride == 1) {
      for (py::ssize_t X = 0; X < Width; ++X) {
        Dst[3 * X] = Src[3 * X + 2];
        Dst[3 * X + 1] = Src[3 * X + 1];
        Dst[3 * X + 2] = Src[3 * X];
      }
      continue;
    }
    if (PixelStride == 4 && ChannelStride == 1) {
      for (py::ssize_t X = 0; X < Width; ++X) {
        Dst[3 * X] = Src[4 * X + B];
        Dst[3 * X + 1] = Src[4 * X + 1];
        Dst[3 * X + 2] = Src[4 * X + R];
      }
      continue;
    }
    for (py::ssize_t X = 0; X < Width; ++X, Src += PixelStride, Dst += 3) {
      Dst[0] = Src[B * ChannelStride];
      Dst[1] = Src[ChannelStride];
      Dst[2] = Src[R * ChannelStride];
    }
  }
  return Dib;
}

funcs::TFastDIB FromArray(const py::array& Any, bool Bgr) {
  if (!py::dtype::of<std::uint8_t>().is(Any.dtype()))
    throw py::value_error("a picture array must have dtype uint8");
  if (Any.ndim() != 3) throw py::value_error("a picture array must be H x W x 3 or H x W x 4");
  const auto Array = py::array_t<std::uint8_t>::ensure(Any);
  // BGR rows padded as ours are (a width that is a multiple of 4) and BGRA rows are searched
  // where they lie: the array outlives the call, and the engine never writes to adopted pixels.
  const py::ssize_t H = Array.shape(0), W = Array.shape(1), Channels = Array.shape(2);
  const py::ssize_t OurStride = Channels == 3 ? (W * 3 + 3) / 4 * 4 : W * 4;
  if (Bgr && (Channels == 3 || Channels == 4) && H > 0 && W > 0 && H <= funcs::MaxBitmapDimension &&
      W <= funcs::MaxBitmapDimension && funcs::BitmapSizeFits(W, H) && Array.strides(2) == 1 &&
      Array.strides(1) == Channels && Array.strides(0) == OurStride) {
    funcs::TFastDIB Dib;
    Dib.AdoptPixels(int(W), int(H), int(Channels * 8), Array.data(), nullptr, true);
    return Dib;
  }
  return FromPixels(Array.data(), Array.shape(0), Array.shape(1), Array.shape(2), Array.strides(0),
                    Array.strides(1), Array.strides(2), Bgr);
}

bool IsPilImage(const py::handle& Obj) {
  return py::hasattr(Obj, "mode") && py::hasattr(Obj, "size") && py::hasattr(Obj, "tobytes") &&
         py::hasattr(Obj, "convert");
}

funcs::TFastDIB FromPil(py::object Image) {
  std::string Mode = py::str(Image.attr("mode"));
  if (Mode != "RGB" && Mode != "RGBA") {
    Image = Image.attr("convert")("RGB");
    Mode = "RGB";
  }
  const auto Size = Image.attr("size").cast<std::pair<py::ssize_t, py::ssize_t>>();
  const py::bytes Raw = Image.attr("tobytes")();
  const std::string_view Bytes = Raw;
  const py::ssize_t Channels = Mode == "RGB" ? 3 : 4;
  if (py::ssize_t(Bytes.size()) < Size.first * Size.second * Channels)
    throw py::value_error("the PIL image holds fewer bytes than its size");
  return FromPixels(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Size.second, Size.first,
                    Channels, Size.first * Channels, Channels, 1, false);
}

std::span<const std::uint8_t> BufferBytes(const py::buffer_info& Info) {
  return {static_cast<const std::uint8_t*>(Info.ptr), std::size_t(Info.size * Info.itemsize)};
}

// A file path, the bytes of a picture file, a NumPy array or a PIL image.
funcs::TFastDIB ToPicture(const py::handle& Obj, bool Bgr, TRole Role) {
  if (py::isinstance<py::str>(Obj) || py::hasattr(Obj, "__fspath__")) {
    const std::string Path = py::str(py::module_::import("os").attr("fsdecode")(Obj));
    EnsureApp();
    return Role == TRole::Pattern ? cli::LoadPattern(Path) : cli::LoadPicture(Path);
  }
  if (py::isinstance<py::bytes>(Obj) || py::isinstance<py::bytearray>(Obj) ||
      py::isinstance<py::memoryview>(Obj)) {
    const py::buffer Buffer = py::reinterpret_borrow<py::buffer>(Obj);
    const py::buffer_info Info = Buffer.request();
    const auto Bytes = BufferBytes(Info);
    const std::string What = Role == TRole::Pattern ? "pattern" : "input";
    if (Bytes.empty()) throw cli::EInput(What + " bytes are empty");
    EnsureApp();
    funcs::TFastDIB Dib = cli::DecodePicture({Bytes.begin(), Bytes.end()}, What + " bytes");
    if (Dib.Width() == 0 || Dib.Height() == 0) throw cli::EInput(What + " has no pixels");
    return Dib;
  }
  // A NumPy array exists only once NumPy is imported; the module itself needs NumPy only then.
  if (py::module_::import("sys").attr("modules").contains("numpy") &&
      py::isinstance<py::array>(Obj))
    return FromArray(py::reinterpret_borrow<py::array>(Obj), Bgr);
  if (IsPilImage(Obj)) return FromPil(py::reinterpret_borrow<py::object>(Obj));
  throw py::type_error("a picture must be a file path, bytes of a picture file, a NumPy array "
                       "(H x W x 3 or 4, uint8) or a PIL image");
}

// The screen and the clipboard are outside resources: what keeps them from us is an OSError.
funcs::TFastDIB GrabScreenPicture() {
  EnsureApp();
  try {
    return cli::GrabScreen();
  } catch (const cli::EFileError&) {
    throw;
  } catch (const cli::EInput& E) {
    throw cli::EFileError(E.what());
  }
}

funcs::TFastDIB Haystack(const py::object& Obj, bool Bgr) {
  if (Obj.is_none()) return GrabScreenPicture();
  return ToPicture(Obj, Bgr, TRole::Input);
}

// --- pictures out --------------------------------------------------------------------------

py::array_t<std::uint8_t> ToArray(const funcs::TFastDIB& Dib) {
  const int W = Dib.Width(), H = Dib.Height();
  py::array_t<std::uint8_t> Out({py::ssize_t(H), py::ssize_t(W), py::ssize_t(3)});
  auto View = Out.mutable_unchecked<3>();
  std::vector<std::uint32_t> Row(std::size_t(W > 0 ? W : 1));
  for (int Y = 0; Y < H; ++Y) {
    Dib.DecodeRow(H - 1 - Y, Row.data());
    for (int X = 0; X < W; ++X) {
      View(Y, X, 0) = std::uint8_t(Row[std::size_t(X)] >> 16);
      View(Y, X, 1) = std::uint8_t(Row[std::size_t(X)] >> 8);
      View(Y, X, 2) = std::uint8_t(Row[std::size_t(X)]);
    }
  }
  return Out;
}

// --- options -------------------------------------------------------------------------------

// Rectangles and colours may come as "x,y,w,h" / "R,G,B" or as sequences of integers.
std::string Joined(const py::object& Value) {
  if (py::isinstance<py::str>(Value)) return Value.cast<std::string>();
  std::string Text;
  for (const std::int64_t V : Value.cast<std::vector<std::int64_t>>())
    Text += (Text.empty() ? "" : ",") + std::to_string(V);
  return Text;
}

// The options as brevant-find reads them, so that they mean what they mean there and a bad
// one gets the same message.
cli::TOptions ParseOptions(std::vector<std::string> Args, const py::object& Rect, bool First,
                           const std::string& Subject) {
  if (!Rect.is_none()) Args.insert(Args.end(), {"--rect", Joined(Rect)});
  if (First) Args.push_back("--first");
  // After "--" the subject is never taken for an option.
  Args.insert(Args.end(), {"--", Subject});
  cli::TOptions Options;
  std::string Error;
  if (!cli::ParseArgs(Args, Options, Error)) throw cli::EInput(Error);
  return Options;
}

// A picture given is searched as brevant-find --in searches a file: points at 96 dpi unless
// dpi says otherwise; the screen at the screen's.
void AddSourceAndDpi(std::vector<std::string>& Args, const py::object& HaystackObj,
                     const py::object& Dpi) {
  if (!HaystackObj.is_none()) Args.insert(Args.end(), {"--in", "picture"});
  if (!Dpi.is_none()) Args.insert(Args.end(), {"--dpi", py::str(Dpi).cast<std::string>()});
}

py::list ToBoxes(const funcs::TRects& Hits) {
  const py::object Box = py::module_::import("brevant").attr("Box");
  py::list Out;
  for (const funcs::TRect& E : Hits)
    Out.append(Box(E.Left, E.Top, std::int64_t(E.Right) - E.Left, std::int64_t(E.Bottom) - E.Top));
  return Out;
}

funcs::TRects Search(const cli::TOptions& Options, const funcs::TFastDIB& HaystackDib,
                     const std::optional<funcs::TFastDIB>& Pattern) {
  std::ostringstream Notes;
  funcs::TRects Hits;
  {
    py::gil_scoped_release Unlocked;
    Hits = cli::Search(Options, HaystackDib, Pattern, Notes);
  }
  // A face that is not installed: the script's author should know, as brevant-find tells.
  std::string Line;
  std::istringstream Lines(Notes.str());
  while (std::getline(Lines, Line))
    if (!Line.empty()) PyErr_WarnEx(PyExc_UserWarning, Line.substr(cli::Prefix.size()).c_str(), 1);
  return Hits;
}

// --- the searches --------------------------------------------------------------------------

py::list FindImage(const py::object& Pattern, const py::object& HaystackObj, const py::object& Rect,
                   bool First, const py::object& Transparent, bool Bgr) {
  std::vector<std::string> Args{"image"};
  if (!Transparent.is_none()) Args.insert(Args.end(), {"--transparent", Joined(Transparent)});
  const cli::TOptions Options = ParseOptions(Args, Rect, First, "pattern");
  std::optional<funcs::TFastDIB> PatternDib = ToPicture(Pattern, Bgr, TRole::Pattern);
  const funcs::TFastDIB HaystackDib = Haystack(HaystackObj, Bgr);
  return ToBoxes(Search(Options, HaystackDib, PatternDib));
}

py::list FindText(const std::string& Text, const std::string& Font, const py::object& HaystackObj,
                  const py::object& Rect, bool First, const std::string& Match,
                  const py::object& Dpi, bool Bgr) {
  if (Text.empty()) throw cli::EInput("the text to find is empty");
  std::vector<std::string> Args{"text", "--font", Font};
  if (Match != "exact") Args.insert(Args.end(), {"--match", Match});
  AddSourceAndDpi(Args, HaystackObj, Dpi);
  const cli::TOptions Options = ParseOptions(Args, Rect, First, Text);
  const funcs::TFastDIB HaystackDib = Haystack(HaystackObj, Bgr);
  return ToBoxes(Search(Options, HaystackDib, std::nullopt));
}

// The font settings string that draws Text inside Rect, None when no installed face does;
// with all, every string that draws it with the same pixels (a list, empty for none).
py::object Identify(const std::string& Text, const py::object& Rect, const py::object& HaystackObj,
                    const py::object& Dpi, bool All, bool Bgr) {
  if (Text.empty()) throw cli::EInput("the text to find is empty");
  if (Rect.is_none()) throw cli::EInput("identify needs rect=x,y,w,h around the text");
  std::vector<std::string> Args{"identify"};
  if (All) Args.push_back("--all");
  AddSourceAndDpi(Args, HaystackObj, Dpi);
  const cli::TOptions Options = ParseOptions(Args, Rect, false, Text);
  const funcs::TFastDIB HaystackDib = Haystack(HaystackObj, Bgr);
  EnsureApp();
  std::vector<std::string> Fonts;
  {
    py::gil_scoped_release Unlocked;
    Fonts = cli::IdentifyFonts(Options, HaystackDib);
  }
  py::list Strings;
  for (const std::string& Font : Fonts)
    Strings.append(Font);
  if (All) return std::move(Strings);
  return Strings.empty() ? py::none() : py::object(Strings[0]);
}

py::object ClipboardImage() {
  EnsureApp();
  if (!platform::IsX11())
    throw cli::EFileError("the clipboard needs an X11 session (no X display found)");
  funcs::TFastDIB Picture;
  if (!Picture.ReadClipboardDib()) return py::none();
  return ToArray(Picture);
}

constexpr const char* BoxSource = R"(
import collections

class Box(collections.namedtuple("Box", "x y w h")):
    """A hit: left, top, width and height in picture pixels."""
    __slots__ = ()

    @property
    def center(self):
        """The point a script clicks: (x + w // 2, y + h // 2)."""
        return (self.x + self.w // 2, self.y + self.h // 2)
)";

} // namespace

PYBIND11_MODULE(brevant, m) {
  m.doc() = "Exact screen search: find an image pattern or a drawn text on the screen or in a "
            "picture, as brevant-find does.";
  m.attr("__version__") = BREVANT_VERSION;

  py::dict Scope;
  py::exec(BoxSource, Scope);
  m.attr("Box") = Scope["Box"];
  m.attr("Box").attr("__module__") = "brevant";

  py::register_exception_translator([](std::exception_ptr P) {
    try {
      if (P) std::rethrow_exception(P);
    } catch (const cli::EFileError& E) {
      PyErr_SetString(PyExc_OSError, E.what());
    } catch (const cli::EInput& E) {
      PyErr_SetString(PyExc_ValueError, E.what());
    } catch (const funcs::EBitmapError& E) {
      PyErr_SetString(PyExc_ValueError, E.what());
    }
  });

  m.def("find_image", &FindImage, py::arg("pattern"), py::arg("haystack") = py::none(),
        py::arg("rect") = py::none(), py::arg("first") = false, py::arg("transparent") = py::none(),
        py::kw_only(), py::arg("bgr") = false,
        R"(Every place where the pattern appears, pixel for pixel, as a list of Box.

pattern, haystack: a file path, bytes of a BMP/PNG file, a NumPy array (H x W x 3 or 4, uint8,
RGB(A); BGR(A) with bgr=True) or a PIL image; haystack None means the screen.
rect: "x,y,w,h" or (x, y, w, h) to search only there. first: only the first hit.
transparent: (R, G, B) or "R,G,B": pattern pixels of that colour match anything.)");
  m.def("find_text", &FindText, py::arg("text"), py::arg("font"), py::arg("haystack") = py::none(),
        py::arg("rect") = py::none(), py::arg("first") = false, py::arg("match") = "exact",
        py::arg("dpi") = py::none(), py::kw_only(), py::arg("bgr") = false,
        R"(Every place where text is drawn in font (the font settings string that the tool's
Get font shows, e.g. "DejaVu Sans;8;0,0,0;"), as a list of Box.)");
  m.def("identify", &Identify, py::arg("text"), py::arg("rect"), py::arg("haystack") = py::none(),
        py::arg("dpi") = py::none(), py::kw_only(), py::arg("all") = false, py::arg("bgr") = false,
        R"(The font settings string in which text is drawn inside rect ("x,y,w,h" or a tuple:
where the text's cell may start), such that find_text with it finds the text there; None when
no installed face, size, style and rendering draws it. all=True: a list of every string that
draws it with the same pixels.)");
  m.def(
      "screenshot", []() { return ToArray(GrabScreenPicture()); },
      "The whole screen as a NumPy array (H x W x 3, RGB).");
  m.def("clipboard_image", &ClipboardImage,
        "The picture on the clipboard as a NumPy array (H x W x 3, RGB), or None.");

  // Qt's application object goes before the interpreter does.
  py::module_::import("atexit").attr("register")(py::cpp_function([]() { OwnedApp().reset(); }));
}
