#include "cli.h"

#include <QFontInfo>

#include <new>
#include <optional>
#include <ostream>

#include "funcs.h"
#include "messages.h"
#include "output.h"
#include "sources.h"
#include "textfont.h"

namespace cli {

namespace {

// When a text is not found because its face is missing here, the script's author should know;
// the font system silently draws with a stand-in.
void NoteMissingFace(const funcs::TSFont& Font, std::ostream& Err) {
  const QString Wanted = QString::fromStdString(Font.Name);
  const QString Used = QFontInfo(platform::MakeQFont(Font)).family();
  if (Used.compare(Wanted, Qt::CaseInsensitive) == 0) return;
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
