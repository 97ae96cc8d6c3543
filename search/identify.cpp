#include "identify.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "colors.h"
#include "find.h"
#include "fontstrikes.h"
#include "matcher.h"
#include "textfont.h"

namespace funcs {

namespace {

// Drawn and measured sizes may differ from the font's metrics by a pixel or two (hinting,
// made-up bold); a prune must never drop the setting that draws the text.
constexpr int Slack = 2;
// Ink colours tried: the most frequent colours of the rectangle after its background.
constexpr std::size_t MaxInkColours = 4;

std::uint32_t Key(TColorTriple C) {
  return std::uint32_t(C.R) | std::uint32_t(C.G) << 8 | std::uint32_t(C.B) << 16;
}

TColorTriple PixelAtXY(const TFastDIB& Picture, int X, int Y) {
  return Picture.PixelAt(Picture.Height() - 1 - Y, X);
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

// A face at one size and weight/slant, as its metrics measure it.
// What the font's metrics say of the text, without drawing it.
struct TMetrics {
  int Advance = 0, CellHeight = 0, InkWidth = 0, InkHeight = 0;
};

TMetrics Measure(const TSFont& Font, const QString& Text) {
  const QFontMetrics Metrics(platform::MakeQFont(Font));
  const QRect Ink = Metrics.tightBoundingRect(Text);
  return {Metrics.horizontalAdvance(Text), Metrics.ascent() + Metrics.descent(), Ink.width(),
          Ink.height()};
}

// Loading a face at a size is the dear part (the font system does it one at a time), so every
// face is measured at one size and its other sizes are first judged by scaling: hinting moves
// a glyph's width by less than a pixel, so the scaled width is off by less than a pixel a
// character, plus a margin for faces that hint small sizes wider or narrower.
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
  int Points = 0;         // the whole points that draw it
  std::uint8_t Style = 0; // bold and italic only
  unsigned Inks = 0;      // bit I: the I-th ink colour may draw it
  TEstimate Width;        // of the text's ink
  double Height = 0;      // of the text's ink, scaled
  int Order = 0;          // the order of trying, also the tie-breaker among equal hits
};

struct THit {
  int Order = 0;
  TSFont Font;
  TRect Hit{};
  std::size_t InkPixels = 0;
};

// The whole points that draw each pixel size at the drawing's DPI (first such size wins).
std::map<int, int> PointsForPixels(int MinPixels, int MaxPixels) {
  std::map<int, int> Result;
  for (int Points = 1; Points < 4096; ++Points) {
    const int Pixels = platform::PointsToPixels(Points);
    if (Pixels > MaxPixels) break;
    if (Pixels >= MinPixels) Result.emplace(Pixels, Points);
  }
  return Result;
}

// The whole points nearest to a pixel size (a strike draws at its own size whatever they say).
int NearestPoints(int Pixels) {
  int Best = 1;
  for (int Points = 1; Points < 4096; ++Points) {
    const int P = platform::PointsToPixels(Points);
    if (std::abs(P - Pixels) < std::abs(platform::PointsToPixels(Best) - Pixels)) Best = Points;
    if (P > Pixels) break;
  }
  return Best;
}

// Runs Work(I) for I in [0, Count) on Threads threads; the first exception is rethrown here.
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
  std::vector<std::thread> Workers;
  const int N = int(std::min<std::size_t>(std::size_t(std::max(Threads, 1)), Count));
  for (int T = 1; T < N; ++T)
    Workers.emplace_back(Loop);
  Loop();
  for (std::thread& T : Workers)
    T.join();
  if (Failure) std::rethrow_exception(Failure);
}

std::size_t InkPixels(const TFastDIB& Pattern, TColorTriple TransColor) {
  std::size_t N = 0;
  for (int R = 0; R < Pattern.Height(); ++R)
    for (int C = 0; C < Pattern.Width(); ++C)
      N += SameColor(Pattern.PixelAt(R, C), TransColor) ? 0 : 1;
  return N;
}

// The picture pixels a hit's ink covers, as picture offsets.
std::vector<std::uint64_t> CoveredPixels(const THit& Hit, const std::string& Text,
                                         const TFastDIB& Picture) {
  TFastDIB Pattern;
  TColorTriple Trans{};
  std::vector<std::uint64_t> Covered;
  if (!DrawTextPattern(Hit.Font, Text, Picture.Width(), Picture.Height(), Pattern, Trans))
    return Covered;
  for (int R = 0; R < Pattern.Height(); ++R)
    for (int C = 0; C < Pattern.Width(); ++C)
      if (!SameColor(Pattern.PixelAt(R, C), Trans)) {
        const std::uint64_t Y = std::uint64_t(Hit.Hit.Top) + (Pattern.Height() - 1 - R);
        Covered.push_back(Y * std::uint64_t(Picture.Width()) + std::uint64_t(Hit.Hit.Left + C));
      }
  std::sort(Covered.begin(), Covered.end());
  return Covered;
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

// The rectangle's colours other than its background (its most frequent one), most frequent
// first.
std::vector<TColorTriple> InkColours(const TFastDIB& Picture, TRect Rect) {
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
  std::vector<TColorTriple> Inks;
  for (std::size_t I = 1; I < Sorted.size() && Inks.size() < MaxInkColours; ++I)
    Inks.push_back(Sorted[I].second);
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
  auto Cancelled = [&] { return Options.Cancel && Options.Cancel->load(); };

  const std::vector<TColorTriple> Inks = InkColours(Picture, Rect);
  if (Inks.empty()) return TIdentifyOutcome::NotFound;

  // Every face and weight/slant at the reference size (a strike at its own), measured.
  struct TFaceStyle {
    std::string Face;
    std::uint8_t Style = 0;
    int Pixels = 0; // the strike's own size; 0 for a scalable face
    int Points = 0; // the points measured at
    TMetrics Metrics;
  };
  const std::map<int, int> Sizes = PointsForPixels(Options.MinPixels, Options.MaxPixels);
  const int ReferencePoints = NearestPoints(ReferencePixels);
  const int ReferenceDrawn = platform::PointsToPixels(ReferencePoints);
  std::vector<TFaceStyle> FaceStyles;
  for (const std::string& Face : Faces) {
    int Pixels = 0;
    if (const auto Strike = platform::FindStrike(QString::fromStdString(Face))) {
      if (Strike->PixelSize < Options.MinPixels || Strike->PixelSize > Options.MaxPixels) continue;
      Pixels = Strike->PixelSize;
    }
    for (std::uint8_t Style : {std::uint8_t(0), fsBold, fsItalic, std::uint8_t(fsBold | fsItalic)})
      FaceStyles.push_back(
          {Face, Style, Pixels, Pixels > 0 ? NearestPoints(Pixels) : ReferencePoints, TMetrics{}});
  }
  const QString QText = QString::fromStdString(Text);
  const std::size_t Characters = std::size_t(QText.size());
  ParallelFor(FaceStyles.size(), Threads, [&](std::size_t I) {
    if (Cancelled()) return;
    TFaceStyle& F = FaceStyles[I];
    F.Metrics = Measure(TSFont{F.Face, F.Points, clBlack, F.Style}, QText);
  });
  if (Cancelled()) return TIdentifyOutcome::Cancelled;

  // Each face at each size and in each ink colour, kept when the ink where its cell can lie
  // may be wide and high enough for it.
  std::vector<TInkMap> Maps;
  for (TColorTriple Ink : Inks)
    Maps.emplace_back(Picture, Ink);
  std::vector<TCandidate> Candidates;
  for (const TFaceStyle& F : FaceStyles) {
    const TMetrics& M = F.Metrics;
    if (M.Advance <= 0 || M.CellHeight <= 0) continue;
    std::vector<std::pair<int, int>> PixelsPoints;
    if (F.Pixels > 0)
      PixelsPoints.emplace_back(F.Pixels, F.Points);
    else
      PixelsPoints.assign(Sizes.begin(), Sizes.end());
    const int At = F.Pixels > 0 ? F.Pixels : ReferenceDrawn;
    for (const auto& [Pixels, Points] : PixelsPoints) {
      const TEstimate Advance = Scaled(M.Advance, At, Pixels, Characters);
      const TEstimate Cell = Scaled(M.CellHeight, At, Pixels, 1);
      if (Advance.Low > Picture.Width() || Cell.Low > Picture.Height()) continue;
      const TEstimate Width = Scaled(M.InkWidth, At, Pixels, Characters);
      const TEstimate Height = Scaled(M.InkHeight, At, Pixels, 1);
      unsigned Fitting = 0;
      for (std::size_t C = 0; C < Inks.size(); ++C) {
        const TInkMap::TExtent E =
            Maps[C].Extent(Rect.Left, Rect.Top, Rect.Left + Rect.Right + int(Advance.High) + 1,
                           Rect.Top + Rect.Bottom + int(Cell.High) + 1);
        if (E.Pixels > 0 && Width.Low <= E.Width + Slack && Height.Low <= E.Height + Slack)
          Fitting |= 1u << C;
      }
      if (Fitting) Candidates.push_back({F.Face, Points, F.Style, Fitting, Width, Height.Mid, 0});
    }
  }
  // The widest first: the text covers the most ink there, and a narrower face that also fits
  // (a part of it, the same text without its underline) comes later.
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
  const int Total = int(Candidates.size());
  ParallelFor(Candidates.size(), Threads, [&](std::size_t I) {
    const TCandidate& Cand = Candidates[I];
    const int Tried = ++Done;
    if (Options.Progress && (Tried % 64 == 0 || Tried == Total)) Options.Progress(Tried, Total);
    if (Cancelled()) return;
    // Once a hit is known, faces clearly narrower can only cover a part of its ink.
    if (!Options.All && WidestHit >= 0 && Cand.Width.High + Slack < WidestHit) return;
    TSFont Font{Cand.Face, Cand.Points, 0, Cand.Style};
    // Measured now at its own size: the exact prune before drawing.
    const TMetrics M = Measure(Font, QText);
    if (M.Advance <= 0 || M.CellHeight <= 0 || M.Advance > Picture.Width() ||
        M.CellHeight > Picture.Height())
      return;
    for (std::size_t C = 0; C < Inks.size(); ++C) {
      if (!(Cand.Inks & (1u << C))) continue;
      const TInkMap::TExtent E =
          Maps[C].Extent(Rect.Left, Rect.Top, Rect.Left + Rect.Right + M.Advance,
                         Rect.Top + Rect.Bottom + M.CellHeight);
      if (M.InkWidth > E.Width + Slack || M.InkHeight > E.Height + Slack) continue;
      const TColorTriple Ink = Inks[C];
      Font.Color = TColor(Ink.R) | TColor(Ink.G) << 8 | TColor(Ink.B) << 16;
      // Underline and strike-out only add ink: tried only where the plain text is there.
      for (std::uint8_t Lines :
           {std::uint8_t(0), fsUnderline, fsStrikeOut, std::uint8_t(fsUnderline | fsStrikeOut)}) {
        Font.Style = std::uint8_t(Cand.Style | Lines);
        TFastDIB Pattern;
        TColorTriple Trans{};
        TRects Rects;
        if (!DrawTextPattern(Font, Text, Picture.Width(), Picture.Height(), Pattern, Trans) ||
            !FindPattern(Picture, Pattern, true, true, Trans, Rect, Rects)) {
          if (Lines == 0) break;
          continue;
        }
        const TRect& R = Rects.front();
        THit Hit{Cand.Order, Font, TRect{R.Left, R.Bottom, R.Right, R.Top},
                 InkPixels(Pattern, Trans)};
        {
          const std::lock_guard<std::mutex> Lock(HitsLock);
          Hits.push_back(Hit);
        }
        int Widest = WidestHit;
        while (M.InkWidth > Widest && !WidestHit.compare_exchange_weak(Widest, M.InkWidth)) {
        }
      }
    }
  });
  if (Cancelled()) return TIdentifyOutcome::Cancelled;
  if (Hits.empty()) return TIdentifyOutcome::NotFound;

  // The best covers the most ink; among equals, the first tried (plain styles before lines).
  std::sort(Hits.begin(), Hits.end(), [](const THit& A, const THit& B) {
    if (A.InkPixels != B.InkPixels) return A.InkPixels > B.InkPixels;
    if (A.Order != B.Order) return A.Order < B.Order;
    return A.Font.Style < B.Font.Style;
  });
  auto Settings = [](const THit& H) {
    TFontSettings S;
    S.Font = H.Font;
    return S;
  };
  Found.push_back({Settings(Hits.front()), Hits.front().Hit});
  if (Options.All) {
    const std::vector<std::uint64_t> Best = CoveredPixels(Hits.front(), Text, Picture);
    for (std::size_t I = 1; I < Hits.size(); ++I)
      if (Hits[I].InkPixels == Hits.front().InkPixels &&
          CoveredPixels(Hits[I], Text, Picture) == Best)
        Found.push_back({Settings(Hits[I]), Hits[I].Hit});
  }
  return TIdentifyOutcome::Found;
}

} // namespace funcs
