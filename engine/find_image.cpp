/*
 * Both searches empty ResultText and return false whatever they are given, so an earlier result in
 * that string is lost.
 */
#include "find.h"

namespace funcs {

bool FindImage(const std::string&, bool, bool, TColorTriple, const std::string&,
               std::string& ResultText) {
  ResultText.clear();
  return false;
}

bool FindImageIn(const TFastDIB&, const std::string&, bool, bool, TColorTriple, const std::string&,
                 std::string& ResultText) {
  ResultText.clear();
  return false;
}

} // namespace funcs
