// A regular file's bytes mapped into memory, for readers that take a byte span.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace funcs {

struct TMappedFile {
  std::span<const std::uint8_t> Bytes;
  std::shared_ptr<const void> Keep; // the mapping lives as long as this or a copy of it
};

// The whole of a regular, non-empty file, mapped read-only; nothing when it is anything else
// (not there, a folder, a pipe, empty) or cannot be mapped, so that the caller reads it the
// usual way and reports what is wrong. A file truncated by another program while it is mapped
// raises SIGBUS when a vanished page is touched.
std::optional<TMappedFile> MapFile(const std::string& FileName);

} // namespace funcs
