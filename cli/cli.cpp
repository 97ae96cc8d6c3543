#include "cli.h"

#include <ostream>

namespace cli {

bool ParseArgs(const std::vector<std::string>&, TOptions&, std::string& Error) {
  Error = "not implemented";
  return false;
}

bool ParseFontString(const std::string&, funcs::TSFont&, std::string& Error) {
  Error = "not implemented";
  return false;
}

bool ParseRgb(const std::string&, std::uint8_t&, std::uint8_t&, std::uint8_t&) { return false; }

std::string UsageText() { return {}; }

bool NeedsX11(const TOptions& Options) { return Options.Source != TSource::File; }

int Run(const std::vector<std::string>&, std::ostream&, std::ostream& Err) {
  Err << "brevant-find: not implemented\n";
  return ExitError;
}

} // namespace cli
