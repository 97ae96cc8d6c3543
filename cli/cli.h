// brevant-find: the engine for scripts.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "fastdib.h"
#include "options.h"

namespace cli {

// Runs the command line (arguments without the program name); writes the result to Out and
// messages to Err. Returns the exit code: 0 found, 1 not found, 2 usage error or bad input.
int Run(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

// The search Options ask for, in a haystack the caller holds (Pattern set: an image search,
// else a text search); the hits as edge rectangles, in reading order, at most HitLimit.
// Notes for the user (a face that is not installed) go to Err.
funcs::TRects Search(const TOptions& Options, const funcs::TFastDIB& Haystack,
                     const std::optional<funcs::TFastDIB>& Pattern, std::ostream& Err);

// identify: the font settings strings that draw Options.Subject inside Options' rectangle, the
// best first (with Options.All every one with the same pixels); empty when none does. Throws
// EInput for input that cannot be searched.
std::vector<std::string> IdentifyFonts(const TOptions& Options, const funcs::TFastDIB& Picture);

inline constexpr int ExitFound = 0;
inline constexpr int ExitNotFound = 1;
inline constexpr int ExitError = 2;

} // namespace cli
