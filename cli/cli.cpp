#include "cli.h"

#include <QFontInfo>

#include <new>
#include <optional>
#include <ostream>

#include "fontstrikes.h"
#include "funcs.h"
#include "identify.h"
#include "messages.h"
#include "output.h"
#include "sources.h"
#include "textfont.h"

namespace cli {

namespace {

// When a text is not found because its face is missing here, the script's author should know;
// the font system silently draws with a stand-in.
void NoteMissingFace(const funcs::TSFont& Font, std::ostream& Err) {
  QString Wanted = QString::fromStdString(Font.Name);
  // A strike ("Fixed 6x13") is drawn from its family; the family is what the font system names.
  if (const auto Strike = platform::FindStrike(Wanted)) Wanted = Strike->Family;
  const QString Used = QFontInfo(platform::MakeQFont(Font)).family();
  // A family that several foundries offer comes back as "Family [Foundry]": still the face.
  if (Used.compare(Wanted, Qt::CaseInsensitive) == 0 ||
      Used.section(QStringLiteral(" ["), 0, 0).compare(Wanted, Qt::CaseInsensitive) == 0)
    return;
  Err << Prefix
      << Fill(QCoreApplication::translate("brevant-find",
                                          "note: font %1 is not installed; searched with %2"),
              {Quoted(Font.Name), Quoted(Used.toStdString())})
      << '\n';
}

// The exit code once the output has really gone out: a result that never reached the script
// (a full disk, a closed pipe) must not read as a success or a miss.
int Delivered(std::ostream& Out, std::ostream& Err, int Code) {
  Out.flush();
  if (Out) return Code;
  Err << Prefix << Fill(QCoreApplication::translate("brevant-find", "cannot write the result"))
      << '\n';
  return ExitError;
}

} // namespace

funcs::TRects Search(const TOptions& Options, const funcs::TFastDIB& Haystack,
                     const std::optional<funcs::TFastDIB>& Pattern, std::ostream& Err) {
  const std::size_t Limit = HitLimit(Options);
  // The engine stops early only at the first hit.
  const bool FirstOnly = Limit == 1;
  std::string Result;
  bool Found = false;
  if (Pattern) {
    Found = funcs::FindPatternIn(Haystack, *Pattern, FirstOnly, Options.Transparent,
                                 Options.TransColor, Options.RectText, Result);
  } else {
    const funcs::TSFont& Font = Options.FontSettings.Font;
    const platform::TTextLook Look{Font, Options.FontSettings.Rendering, Options.Dpi};
    funcs::TFontSettings Matched = Options.FontSettings;
    if (Options.MatchAuto)
      Found = funcs::FindTextAutoIn(Haystack, Options.Subject, Look, FirstOnly, Options.RectText,
                                    Result, Matched.Rendering);
    else
      Found =
          funcs::FindTextIn(Haystack, Options.Subject, Look, FirstOnly, Options.RectText, Result);
    if (Found && Options.ShowMatch)
      Err << "matched: " << funcs::FontSettingsToText(Matched) << '\n';
    if (!Found) NoteMissingFace(Font, Err);
  }
  funcs::TRects Hits;
  if (Found) Hits = funcs::ResultTextToEdgeRects(Result);
  if (Limit > 0 && Hits.size() > Limit) Hits.resize(Limit);
  return Hits;
}

std::vector<std::string> IdentifyFonts(const TOptions& Options, const funcs::TFastDIB& Picture) {
  funcs::TRect Rect{};
  funcs::TextToRect(Options.RectText, Rect);
  funcs::TIdentifyOptions Wanted;
  Wanted.All = Options.All;
  Wanted.Dpi = Options.Dpi;
  std::vector<funcs::TIdentified> Found;
  try {
    if (funcs::IdentifyText(Picture, Options.Subject, Rect, Wanted, Found) !=
        funcs::TIdentifyOutcome::Found)
      return {};
  } catch (const funcs::EIdentifyInput& E) {
    throw EInput(E.what());
  }
  std::vector<std::string> Fonts;
  for (const funcs::TIdentified& F : Found)
    Fonts.push_back(funcs::FontSettingsToText(F.Settings));
  return Fonts;
}

namespace {

// identify: the font settings strings, one a line.
int Identify(const TOptions& Options, const funcs::TFastDIB& Picture, std::ostream& Out,
             std::ostream& Err) {
  const std::vector<std::string> Fonts = IdentifyFonts(Options, Picture);
  if (Fonts.empty()) {
    Err << Prefix << "no installed face, size and style draws " << Quoted(Options.Subject)
        << " in the rectangle\n";
    return Delivered(Out, Err, ExitNotFound);
  }
  for (const std::string& Font : Fonts)
    Out << Font << '\n';
  return Delivered(Out, Err, ExitFound);
}

} // namespace

int Run(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
  try {
    TOptions Options;
    std::string Error;
    if (!ParseArgs(Args, Options, Error)) throw EInput(Error);
    if (Options.Mode == TMode::Help || Options.Mode == TMode::Version) {
      Out << (Options.Mode == TMode::Help ? UsageText() : VersionText());
      return Delivered(Out, Err, ExitFound);
    }
    if (NeedsX11(Options)) RequireX11(Options.Source);

    // Everything the search needs is read before the haystack, so a bad pattern is reported
    // without grabbing the screen first.
    std::optional<funcs::TFastDIB> Pattern;
    if (Options.Mode == TMode::Image) Pattern = LoadPattern(Options.Subject);

    funcs::TFastDIB Haystack;
    bool HaveHaystack = true;
    switch (Options.Source) {
    case TSource::File:
      Haystack = LoadPicture(Options.InFile);
      break;
    case TSource::Screen:
      Haystack = GrabScreen();
      break;
    case TSource::Clipboard:
      HaveHaystack = Haystack.ReadClipboardDib();
      if (HaveHaystack) RefuseXWaylandBlack(Haystack);
      break;
    }

    if (Options.Mode == TMode::Identify) return Identify(Options, Haystack, Out, Err);
    funcs::TRects Hits;
    if (HaveHaystack) Hits = Search(Options, Haystack, Pattern, Err);
    WriteHits(Out, Hits, Options.Format, Options.Center);
    return Delivered(Out, Err, Hits.empty() ? ExitNotFound : ExitFound);
  } catch (const std::bad_alloc&) {
    Err << Prefix << Fill(QCoreApplication::translate("brevant-find", "out of memory")) << '\n';
  } catch (const std::exception& E) {
    Err << Prefix << E.what() << '\n';
  } catch (...) {
    Err << Prefix << Fill(QCoreApplication::translate("brevant-find", "unexpected error")) << '\n';
  }
  return ExitError;
}

} // namespace cli
