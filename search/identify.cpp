#include "identify.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QList>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "colors.h"
#include "find.h"
#include "fontstrikes.h"
#include "matcher.h"
#include "text_match.h"
#include "text_rendering.h"
#include "textfont.h"

namespace funcs {

namespace {

// Drawn and measured sizes may differ from the font's metrics by a pixel or two (hinting,
// made-up bold); a prune must never drop the setting that draws the text.
constexpr int Slack = 2;
// Ink colours tried: the most frequent colours of the rectangle after its background (a
// rectangle may hold a window's frame and gradients besides the text), each with a few pixels.
constexpr std::size_t MaxInkColours = 12;
constexpr std::size_t MinInkPixels = 4;
// Smoothed text shows at least this many colours between its background and its ink.
constexpr std::size_t MinBlendColours = 3;

std::uint32_t Key(TColorTriple C) {
  return std::uint32_t(C.R) | std::uint32_t(C.G) << 8 | std::uint32_t(C.B) << 16;
}

TColor ToColor(TColorTriple C) {
  return TColor(C.R) | TColor(C.G) << 8 | TColor(C.B) << 16;
}

TColorTriple PixelAtXY(const TFastDIB& Picture, int X, int Y) {
  return Picture.PixelAt(Picture.Height() - 1 - Y, X);
}

int Distance(TColorTriple A, TColorTriple B) {
  return std::max({std::abs(A.R - B.R), std::abs(A.G - B.G), std::abs(A.B - B.B)});
}

// Where one colour lies in the picture, as a summed-area table: how much of it a region holds
// and the extent of it there, each in a few look-ups.
class TInkMap {
public:
  TInkMap(const TFastDIB& Picture, TColorTriple Ink)
      : W(Picture.Width()), H(Picture.Height()), Sat(std::size_t(W + 1) * (H + 1), 0) {
    for (int Y = 0; Y < H; ++Y) {
      std::uint32_t Row = 0;
      for (int X = 0; X < W; ++X) {
        Row += SameColor(PixelAtXY(Picture, X, Y), Ink) ? 1 : 0;
        At(X + 1, Y + 1) = At(X + 1, Y) + Row;
      }
    }
  }
  // Pixels of the colour in [X0, X1) x [Y0, Y1).
  std::uint32_t Count(int X0, int Y0, int X1, int Y1) const {
    return At(X1, Y1) - At(X0, Y1) - At(X1, Y0) + At(X0, Y0);
  }
  struct TExtent {
    int Width = 0, Height = 0;
    std::uint32_t Pixels = 0;
  };
  // The extent of the colour in the region [X0, X1) x [Y0, Y1), clipped to the picture.
  TExtent Extent(int X0, int Y0, int X1, int Y1) const {
    X0 = std::clamp(X0, 0, W), X1 = std::clamp(X1, 0, W);
    Y0 = std::clamp(Y0, 0, H), Y1 = std::clamp(Y1, 0, H);
    TExtent E;
    if (X0 >= X1 || Y0 >= Y1) return E;
    E.Pixels = Count(X0, Y0, X1, Y1);
    if (E.Pixels == 0) return E;
    const int Left = First(X0, X1, [&](int C) { return Count(X0, Y0, C + 1, Y1) > 0; });
    const int Right = First(X0, X1, [&](int C) { return Count(C + 1, Y0, X1, Y1) == 0; });
    const int Top = First(Y0, Y1, [&](int R) { return Count(X0, Y0, X1, R + 1) > 0; });
    const int Bottom = First(Y0, Y1, [&](int R) { return Count(X0, R + 1, X1, Y1) == 0; });
    E.Width = Right - Left + 1;
    E.Height = Bottom - Top + 1;
    return E;
  }

  // True when some row of [Y0, Y1) holds at least Pixels of the colour within [X0, X1): where
  // an underline or a strike-out line of that length can be.
  bool HasRow(int X0, int Y0, int X1, int Y1, int Pixels) const {
    X0 = std::clamp(X0, 0, W), X1 = std::clamp(X1, 0, W);
    Y0 = std::clamp(Y0, 0, H), Y1 = std::clamp(Y1, 0, H);
    for (int Y = Y0; Y < Y1; ++Y)
      if (X0 < X1 && int(Count(X0, Y, X1, Y + 1)) >= Pixels) return true;
    return false;
  }

private:
  // The first value in [Lo, Hi) for which the monotonic Test holds (Hi - 1 when none does).
  template <class F> static int First(int Lo, int Hi, F Test) {
    int A = Lo, B = Hi - 1;
    while (A < B) {
      const int M = A + (B - A) / 2;
      if (Test(M))
        B = M;
      else
        A = M + 1;
    }
    return A;
  }
  std::uint32_t& At(int X, int Y) { return Sat[std::size_t(Y) * (W + 1) + X]; }
  std::uint32_t At(int X, int Y) const { return Sat[std::size_t(Y) * (W + 1) + X]; }
  int W, H;
  std::vector<std::uint32_t> Sat;
};

// What the font's metrics say of the text, without drawing it.
struct TMetrics {
  int Advance = 0, CellHeight = 0, InkWidth = 0, InkHeight = 0;
};

TMetrics MeasureNow(const platform::TTextLook& Look, const QString& Text) {
  const QFontMetrics Metrics(platform::MakeLookFont(Look));
  const QRect Ink = Metrics.tightBoundingRect(Text);
  return {Metrics.horizontalAdvance(Text), Metrics.ascent() + Metrics.descent(), Ink.width(),
          Ink.height()};
}

// Measures of the plain rendering, kept for the next identification of the same text (the
// tool's next Detect, a script's next call): loading the faces again is the dear part.
TMetrics Measure(const platform::TTextLook& Look, const QString& Text) {
  using TKey = std::tuple<std::string, std::uint8_t, int, std::int32_t, double, QString>;
  static std::mutex Lock;
  static std::map<TKey, TMetrics> Known;
  constexpr std::size_t MaxKnown = 200000;
  const TKey Key{Look.Font.Name, Look.Font.Style, Look.Rendering.Pixels,
                 Look.Font.Size, Look.Dpi,        Text};
  {
    const std::lock_guard<std::mutex> Guard(Lock);
    if (const auto It = Known.find(Key); It != Known.end()) return It->second;
  }
  const TMetrics M = MeasureNow(Look, Text);
  const std::lock_guard<std::mutex> Guard(Lock);
  if (Known.size() >= MaxKnown) Known.clear();
  Known.emplace(Key, M);
  return M;
}

// Loading a face at a size is the dear part (the font system does it one at a time), so every
// face is measured at one size and its other sizes are first judged by scaling: hinting and
// toolkit spacing move a glyph's advance by less than a pixel, so the scaled width is off by
// less than a pixel a character, plus a margin for faces that hint small sizes wider.
struct TEstimate {
  double Low = 0, Mid = 0, High = 0;
};

TEstimate Scaled(int Measured, int AtPixels, int Pixels, std::size_t Characters) {
  const double Mid = double(Measured) * Pixels / AtPixels;
  const double Spread = double(Characters) * 0.6 + 2;
  return {Mid * 0.85 - Spread, Mid, Mid * 1.15 + Spread};
}

// The size every scalable face is measured at.
constexpr int ReferencePixels = 48;

// A face at one size and weight/slant, in the ink colours that may draw it.
struct TCandidate {
  std::string Face;
  int Pixels = 0;         // the size drawn
  int Points = 0;         // the whole points that draw it; 0: only a pixel size does
  std::uint8_t Style = 0; // bold and italic only
  unsigned Inks = 0;      // bit I: the I-th ink colour may draw it
  TEstimate Width;        // of the text's ink
  double Height = 0;      // of the text's ink, scaled
  bool Raster = false;    // a raster strike
  int Order = 0;          // the order of trying, also the tie-breaker among equal hits
};

struct THit {
  int Order = 0;
  std::size_t Rendering = 0; // in AutoRenderings() order
  platform::TTextLook Look;
  TRect Hit{};
  std::size_t InkPixels = 0;
  TTextMask Mask;
};

// The whole points that draw each pixel size at Dpi (the first such size wins).
std::map<int, int> PointsForPixels(double Dpi) {
  std::map<int, int> Result;
  for (int Points = 1; Points <= int(MaxTextPoints); ++Points) {
    const int Pixels = int(std::lround(PixelSize(Points, {}, Dpi)));
    if (Pixels > MaxTextPixels) break;
    Result.emplace(Pixels, Points);
  }
  return Result;
}

// A look that draws Pixels: in whole points where some do at Dpi, else in pixels.
platform::TTextLook LookAt(const TCandidate& C, std::uint8_t Style, TColor Color,
                           const TTextRendering& Rendering, double Dpi) {
  platform::TTextLook Look{TSFont{C.Face, C.Points, Color, Style}, Rendering, Dpi};
  Look.Rendering.Points = 0;
  Look.Rendering.Pixels = 0;
  if (C.Points <= 0) {
    Look.Font.Size = std::max(1, int(std::lround(C.Pixels * 72.0 / Dpi)));
    Look.Rendering.Pixels = C.Pixels;
  }
  return Look;
}

// The workers: kept alive between identifications, since the font system caches the faces it
// has loaded per thread, and loading them is most of the work of a first identification.
// They end with the application object, while the font system can still free what each of them
// cached; threads left to the end of the process would take those caches with them unfreed.
std::unique_ptr<QThreadPool>& WorkerPool() {
  static std::unique_ptr<QThreadPool> Pool;
  return Pool;
}

QThreadPool& Workers() {
  static std::mutex Lock;
  const std::lock_guard<std::mutex> Guard(Lock);
  std::unique_ptr<QThreadPool>& Pool = WorkerPool();
  if (!Pool) {
    Pool = std::make_unique<QThreadPool>();
    Pool->setExpiryTimeout(-1);
    Pool->setMaxThreadCount(int(std::max(1u, std::thread::hardware_concurrency())));
    qAddPostRoutine([] { WorkerPool().reset(); });
  }
  return *Pool;
}

// Runs Work(I) for I in [0, Count) on Threads threads (this one among them); the first
// exception is rethrown here.
template <class F> void ParallelFor(std::size_t Count, int Threads, F Work) {
  std::atomic<std::size_t> Next{0};
  std::exception_ptr Failure;
  std::mutex FailureLock;
  auto Loop = [&] {
    try {
      for (std::size_t I = Next++; I < Count; I = Next++)
        Work(I);
    } catch (...) {
      const std::lock_guard<std::mutex> Lock(FailureLock);
      if (!Failure) Failure = std::current_exception();
      Next = Count;
    }
  };
  const int N = int(std::min<std::size_t>(std::size_t(std::max(Threads, 1)), Count));
  QSemaphore Finished;
  for (int T = 1; T < N; ++T)
    Workers().start([&] {
      Loop();
      Finished.release();
    });
  Loop();
  Finished.acquire(std::max(N - 1, 0));
  if (Failure) std::rethrow_exception(Failure);
}

// The text in Look at a place of Rect, searched as the text search does (each pen phase, the
// rendering's tolerance, only where it can be seen), but each phase's fully covered pixels are
// first looked for exactly, by the image search: only the places where they all show the ink
// are judged by the text matcher. A hit's place and mask go to Hit and Mask.
bool FindLook(const TFastDIB& Picture, const platform::TTextLook& Look, const std::string& Text,
              TRect Rect, TRect& Hit, TTextMask& Mask) {
  // The places judged per phase; more exact matches than this are a solid area, not a text.
  constexpr std::size_t MaxPlaces = 64;
  TTextMatchOptions Options;
  Options.Ink = ColorToTriple(Look.Font.Color);
  Options.Tolerance = EffectiveTolerance(Look.Rendering);
  Options.FirstOnly = true;
  const TColorTriple Trans = ColorToTriple(TextBackgroundColor(Look.Font.Color));
  const int Phases = platform::PenPhases(Look.Rendering);
  for (int Phase = 0; Phase < Phases; ++Phase) {
    TTextMask M = platform::DrawTextMask(Look, Text, double(Phase) / Phases, Picture.Width(),
                                         Picture.Height());
    if (M.Width == 0) continue;
    const int Channels = M.Subpixel ? 3 : 1;
    TFastDIB Full;
    Full.Allocate(M.Width, M.Height, 24);
    bool Any = false;
    for (int Y = 0; Y < M.Height; ++Y)
      for (int X = 0; X < M.Width; ++X) {
        const std::uint8_t* Cov = &M.Coverage[(std::size_t(Y) * M.Width + X) * Channels];
        const bool Covered =
            std::all_of(Cov, Cov + Channels, [](std::uint8_t V) { return V == 255; });
        Any = Any || Covered;
        const TColorTriple Colour = Covered ? Options.Ink : Trans;
        std::uint8_t* Out = Full.RowPtr(M.Height - 1 - Y) + std::size_t(X) * 3;
        Out[0] = Colour.B, Out[1] = Colour.G, Out[2] = Colour.R;
      }
    if (!Any) continue;
    TRects Places;
    if (!FindPattern(Picture, Full, false, true, Trans, Rect, Places)) continue;
    for (std::size_t I = 0; I < Places.size() && I < MaxPlaces; ++I) {
      const TRect& P = Places[I];
      TRects Rects;
      if (!FindTextMask(Picture, M, Options, {P.Left, P.Bottom, 0, 0}, Rects)) continue;
      const TRect& R = Rects.front();
      Hit = {R.Left, R.Bottom, R.Right, R.Top};
      Mask = std::move(M);
      return true;
    }
  }
  return false;
}

std::size_t CoveredPixels(const TTextMask& Mask) {
  return std::size_t(std::count_if(Mask.Coverage.begin(), Mask.Coverage.end(),
                                   [](std::uint8_t C) { return C >= 128; }));
}

void CheckInput(const TFastDIB& Picture, const std::string& Text, TRect Rect) {
  if (Text.empty()) throw EIdentifyInput("the text to identify is empty");
  if (Rect.Right <= 0 || Rect.Bottom <= 0)
    throw EIdentifyInput("the rectangle " + std::to_string(Rect.Right) + "x" +
                         std::to_string(Rect.Bottom) + " has no area");
  const std::int64_t X = Rect.Left, Y = Rect.Top;
  if (X < 0 || Y < 0 || X + Rect.Right > Picture.Width() || Y + Rect.Bottom > Picture.Height())
    throw EIdentifyInput("the rectangle " + std::to_string(Rect.Left) + "," +
                         std::to_string(Rect.Top) + "," + std::to_string(Rect.Right) + "," +
                         std::to_string(Rect.Bottom) + " does not lie within the picture (" +
                         std::to_string(Picture.Width()) + "x" + std::to_string(Picture.Height()) +
                         ")");
}

// The colours the text may be drawn in: the rectangle's most frequent colours after its
// background (the ink of unsmoothed text) and the colour farthest from the background (the far
// end of smoothed text's blend). Blends tells whether the rectangle shows smoothing at all.
struct TInks {
  std::vector<TColorTriple> Colours;
  bool Blends = false;
};

TInks InkColours(const TFastDIB& Picture, TRect Rect) {
  std::unordered_map<std::uint32_t, std::pair<std::size_t, TColorTriple>> Counts;
  for (int Y = Rect.Top; Y < Rect.Top + Rect.Bottom; ++Y)
    for (int X = Rect.Left; X < Rect.Left + Rect.Right; ++X) {
      const TColorTriple C = PixelAtXY(Picture, X, Y);
      auto& Entry = Counts[Key(C)];
      Entry.first++;
      Entry.second = C;
    }
  std::vector<std::pair<std::size_t, TColorTriple>> Sorted;
  for (const auto& [K, V] : Counts)
    Sorted.push_back(V);
  std::sort(Sorted.begin(), Sorted.end(), [](const auto& A, const auto& B) {
    return A.first != B.first ? A.first > B.first : Key(A.second) < Key(B.second);
  });
  TInks Inks;
  if (Sorted.size() < 2) return Inks;
  const TColorTriple Ground = Sorted[0].second;
  for (std::size_t I = 1;
       I < Sorted.size() && Inks.Colours.size() < MaxInkColours && Sorted[I].first >= MinInkPixels;
       ++I)
    Inks.Colours.push_back(Sorted[I].second);
  TColorTriple Far = Sorted[1].second;
  for (const auto& [N, C] : Sorted)
    if (Distance(C, Ground) > Distance(Far, Ground)) Far = C;
  if (std::none_of(Inks.Colours.begin(), Inks.Colours.end(),
                   [&](TColorTriple C) { return Key(C) == Key(Far); }))
    Inks.Colours.push_back(Far);
  // Colours strictly between the background and the far ink, channel by channel.
  std::size_t Between = 0;
  for (const auto& [N, C] : Sorted) {
    const auto Inside = [](int V, int A, int B) {
      return std::min(A, B) <= V && V <= std::max(A, B);
    };
    if (Key(C) != Key(Ground) && Key(C) != Key(Far) && Inside(C.R, Ground.R, Far.R) &&
        Inside(C.G, Ground.G, Far.G) && Inside(C.B, Ground.B, Far.B))
      ++Between;
  }
  Inks.Blends = Between >= MinBlendColours;
  return Inks;
}

} // namespace

std::vector<std::string> IdentifyFaces() {
  std::set<QString> Seen;
  std::vector<std::string> Faces;
  for (const QString& Listed : QFontDatabase::families()) {
    const QString Family = Listed.section(QStringLiteral(" ["), 0, 0);
    if (Family.isEmpty() || Family.startsWith(QLatin1Char('@')) ||
        platform::IsFileNameFamily(Family) || !QFontDatabase::isScalable(Listed) ||
        !Seen.insert(Family).second)
      continue;
    const QList<QFontDatabase::WritingSystem> Systems = QFontDatabase::writingSystems(Listed);
    if (Systems.contains(QFontDatabase::Latin) || Systems.contains(QFontDatabase::Symbol))
      Faces.push_back(Family.toStdString());
  }
  for (const platform::TFontStrike& Strike : platform::RasterStrikes())
    Faces.push_back(Strike.Name().toStdString());
  std::sort(Faces.begin(), Faces.end(), [](const std::string& A, const std::string& B) {
    return QString::fromStdString(A).compare(QString::fromStdString(B), Qt::CaseInsensitive) < 0;
  });
  return Faces;
}

TIdentifyOutcome IdentifyText(const TFastDIB& Picture, const std::string& Text, TRect Rect,
                              const TIdentifyOptions& Options, std::vector<TIdentified>& Found) {
  Found.clear();
  CheckInput(Picture, Text, Rect);
  const std::vector<std::string> Faces = Options.Faces ? *Options.Faces : IdentifyFaces();
  if (Faces.empty()) throw EIdentifyInput("no font faces are installed");
  const int Threads = Options.Threads > 0 ? Options.Threads
                                          : int(std::max(1u, std::thread::hardware_concurrency()));
  const double Dpi = Options.Dpi > 0 ? Options.Dpi : platform::ScreenDpi();
  auto Cancelled = [&] { return Options.Cancel && Options.Cancel->load(); };

  const TInks Inks = InkColours(Picture, Rect);
  if (Inks.Colours.empty()) return TIdentifyOutcome::NotFound;
  // Smoothed renderings only where the rectangle shows blends; unsmoothed ones always.
  std::vector<std::pair<std::size_t, TTextRendering>> Renderings;
  {
    const std::vector<TTextRendering> Auto = AutoRenderings();
    for (std::size_t I = 0; I < Auto.size(); ++I)
      if (!IsSmoothed(Auto[I]) || Inks.Blends) Renderings.emplace_back(I, Auto[I]);
  }

  // Every face and weight/slant at the reference size (a strike at its own), measured.
  struct TFaceStyle {
    std::string Face;
    std::uint8_t Style = 0;
    int Pixels = 0; // the strike's own size; 0 for a scalable face
    TMetrics Metrics;
  };
  const std::map<int, int> Points = PointsForPixels(Dpi);
  std::vector<TFaceStyle> FaceStyles;
  for (const std::string& Face : Faces) {
    int Pixels = 0;
    if (const auto Strike = platform::FindStrike(QString::fromStdString(Face))) {
      if (Strike->PixelSize < Options.MinPixels || Strike->PixelSize > Options.MaxPixels) continue;
      Pixels = Strike->PixelSize;
    }
    for (std::uint8_t Style : {std::uint8_t(0), fsBold, fsItalic, std::uint8_t(fsBold | fsItalic)})
      FaceStyles.push_back({Face, Style, Pixels, TMetrics{}});
  }
  const QString QText = QString::fromStdString(Text);
  const std::size_t Characters = std::size_t(QText.size());
  ParallelFor(FaceStyles.size(), Threads, [&](std::size_t I) {
    if (Cancelled()) return;
    TFaceStyle& F = FaceStyles[I];
    TTextRendering Plain;
    Plain.Pixels = F.Pixels > 0 ? F.Pixels : ReferencePixels;
    F.Metrics = Measure({TSFont{F.Face, 8, clBlack, F.Style}, Plain, Dpi}, QText);
  });
  if (Cancelled()) return TIdentifyOutcome::Cancelled;

  // Each face at each size, kept when the ink of some colour where its cell can lie may be
  // wide and high enough for it.
  std::vector<TInkMap> Maps;
  for (TColorTriple Ink : Inks.Colours)
    Maps.emplace_back(Picture, Ink);
  std::vector<TCandidate> Candidates;
  for (const TFaceStyle& F : FaceStyles) {
    const TMetrics& M = F.Metrics;
    if (M.Advance <= 0 || M.CellHeight <= 0) continue;
    std::vector<int> Sizes;
    if (F.Pixels > 0)
      Sizes.push_back(F.Pixels);
    else
      for (int P = Options.MinPixels; P <= Options.MaxPixels; ++P)
        Sizes.push_back(P);
    const int At = F.Pixels > 0 ? F.Pixels : ReferencePixels;
    for (int Pixels : Sizes) {
      const TEstimate Advance = Scaled(M.Advance, At, Pixels, Characters);
      const TEstimate Cell = Scaled(M.CellHeight, At, Pixels, 1);
      if (Advance.Low > Picture.Width() || Cell.Low > Picture.Height()) continue;
      const TEstimate Width = Scaled(M.InkWidth, At, Pixels, Characters);
      const TEstimate Height = Scaled(M.InkHeight, At, Pixels, 1);
      unsigned Fitting = 0;
      for (std::size_t C = 0; C < Inks.Colours.size(); ++C) {
        const TInkMap::TExtent E =
            Maps[C].Extent(Rect.Left, Rect.Top, Rect.Left + Rect.Right + int(Advance.High) + 1,
                           Rect.Top + Rect.Bottom + int(Cell.High) + 1);
        if (E.Pixels > 0 && Width.Low <= E.Width + Slack && Height.Low <= E.Height + Slack)
          Fitting |= 1u << C;
      }
      if (!Fitting) continue;
      // A strike is named by its face; its size field is the pixels it draws.
      const auto P = Points.find(Pixels);
      const int WholePoints = F.Pixels == 0 && P != Points.end() ? P->second : 0;
      Candidates.push_back(
          {F.Face, Pixels, WholePoints, F.Style, Fitting, Width, Height.Mid, F.Pixels > 0, 0});
    }
  }
  // The widest first: the text covers the most ink there, and a narrower face that also fits
  // (a part of it) comes later.
  std::stable_sort(
      Candidates.begin(), Candidates.end(), [](const TCandidate& A, const TCandidate& B) {
        return A.Width.Mid != B.Width.Mid ? A.Width.Mid > B.Width.Mid : A.Height > B.Height;
      });
  for (std::size_t I = 0; I < Candidates.size(); ++I)
    Candidates[I].Order = int(I);

  std::mutex HitsLock;
  std::vector<THit> Hits;
  std::atomic<int> WidestHit{-1};
  std::atomic<int> Done{0};
  const int Total = int(Candidates.size() * Renderings.size());
  // The renderings in Auto's order, each over every candidate: the first that draws the text
  // anywhere is the one, as --match auto reports.
  for (const auto& Tried : Renderings) {
    const std::vector<std::pair<std::size_t, TTextRendering>> Rendering1{Tried};
    WidestHit = -1;
    ParallelFor(Candidates.size(), Threads, [&](std::size_t I) {
      const TCandidate& Cand = Candidates[I];
      const int Tried = ++Done;
      if (Options.Progress && (Tried % 16 == 0 || Tried == Total)) Options.Progress(Tried, Total);
      if (Cancelled()) return;
      // Once a hit is known, faces clearly narrower can only cover a part of its ink.
      if (!Options.All && WidestHit >= 0 && Cand.Width.High + Slack < WidestHit) return;
      // Measured now at its own size: the exact prune before drawing.
      const platform::TTextLook Plain = LookAt(Cand, Cand.Style, clBlack, {}, Dpi);
      const TMetrics M = Measure(Plain, QText);
      if (M.Advance <= 0 || M.CellHeight <= 0 || M.Advance > Picture.Width() ||
          M.CellHeight > Picture.Height())
        return;
      for (std::size_t C = 0; C < Inks.Colours.size(); ++C) {
        if (!(Cand.Inks & (1u << C))) continue;
        const int X1 = Rect.Left + Rect.Right + M.Advance + Slack;
        const int Y1 = Rect.Top + Rect.Bottom + M.CellHeight;
        const TInkMap::TExtent E = Maps[C].Extent(Rect.Left, Rect.Top, X1, Y1);
        // Kerning and toolkit spacing move each glyph by less than a pixel.
        // A raster face's metrics give its whole cell as the ink: only its estimate prunes it.
        const int Spacing = int(Characters) / 2 + 1;
        if (!Cand.Raster &&
            (M.InkHeight > E.Height + Slack || M.InkWidth > E.Width + Slack + Spacing))
          continue;
        const bool PlainFits = Cand.Raster || M.InkWidth <= E.Width + Slack;
        // Lines are tried only where a row of ink as long as the text is.
        const bool Lines = Maps[C].HasRow(Rect.Left, Rect.Top, X1, Y1, M.Advance * 3 / 4);
        for (const auto& [Index, Rendering] : Rendering1) {
          if (!PlainFits && !Rendering.Kerning && !Rendering.ToolkitSpacing) continue;
          for (std::uint8_t Decoration : {std::uint8_t(0), fsUnderline, fsStrikeOut,
                                          std::uint8_t(fsUnderline | fsStrikeOut)}) {
            if (Decoration != 0 && !Lines) break;
            if (Cancelled()) return;
            const platform::TTextLook Look = LookAt(Cand, std::uint8_t(Cand.Style | Decoration),
                                                    ToColor(Inks.Colours[C]), Rendering, Dpi);
            THit Hit{Cand.Order, Index, Look, TRect{}, 0, {}};
            if (!FindLook(Picture, Look, Text, Rect, Hit.Hit, Hit.Mask)) continue;
            Hit.InkPixels = CoveredPixels(Hit.Mask);
            {
              const std::lock_guard<std::mutex> Lock(HitsLock);
              Hits.push_back(std::move(Hit));
            }
            int Widest = WidestHit;
            while (M.InkWidth > Widest && !WidestHit.compare_exchange_weak(Widest, M.InkWidth)) {
            }
          }
        }
      }
    });
    if (Cancelled()) return TIdentifyOutcome::Cancelled;
    if (!Hits.empty()) break;
  }
  if (Hits.empty()) return TIdentifyOutcome::NotFound;

  // The best covers the most ink; among equals, the first rendering of Auto's order, then the
  // first tried, then the fewest style bits.
  std::sort(Hits.begin(), Hits.end(), [](const THit& A, const THit& B) {
    if (A.InkPixels != B.InkPixels) return A.InkPixels > B.InkPixels;
    if (A.Rendering != B.Rendering) return A.Rendering < B.Rendering;
    if (A.Order != B.Order) return A.Order < B.Order;
    return A.Look.Font.Style < B.Look.Font.Style;
  });
  auto Settings = [](const THit& H) {
    TFontSettings S;
    S.Font = H.Look.Font;
    S.Rendering = H.Look.Rendering;
    return S;
  };
  const THit& Best = Hits.front();
  Found.push_back({Settings(Best), Best.Hit});
  if (Options.All)
    for (std::size_t I = 1; I < Hits.size(); ++I) {
      const THit& H = Hits[I];
      if (H.Hit.Left == Best.Hit.Left && H.Hit.Top == Best.Hit.Top &&
          H.Mask.Width == Best.Mask.Width && H.Mask.Height == Best.Mask.Height &&
          H.Mask.Coverage == Best.Mask.Coverage && H.Look.Font.Color == Best.Look.Font.Color &&
          H.Rendering == Best.Rendering)
        Found.push_back({Settings(H), H.Hit});
    }
  return TIdentifyOutcome::Found;
}

} // namespace funcs
