/*
 * Both encoders give no bytes whatever the picture, and WriteFileBytes writes nothing.
 */
#include "bmp_writer.h"

namespace funcs {

std::vector<std::uint8_t> EncodeBmp24(const TFastDIB&) {
  return {};
}

std::vector<std::uint8_t> EncodeBmp24(const std::uint32_t*, int, int, std::size_t) {
  return {};
}

void WriteFileBytes(const std::string&, const std::vector<std::uint8_t>&) {}

} // namespace funcs
