#include "mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace funcs {

namespace {

struct TMapping {
  void* Address = MAP_FAILED;
  std::size_t Length = 0;
  TMapping(void* A, std::size_t L) : Address(A), Length(L) {}
  TMapping(const TMapping&) = delete;
  TMapping& operator=(const TMapping&) = delete;
  ~TMapping() {
    if (Address != MAP_FAILED) munmap(Address, Length);
  }
};

struct TDescriptor {
  int Fd;
  explicit TDescriptor(int F) : Fd(F) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
    if (Fd >= 0) close(Fd);
  }
};

} // namespace

std::optional<TMappedFile> MapFile(const std::string& FileName) {
  // Looked at before opening: opening a device may do something, a FIFO waits for a writer.
  struct stat Before {};
  if (stat(FileName.c_str(), &Before) != 0 || !S_ISREG(Before.st_mode)) return std::nullopt;
  // O_NONBLOCK all the same: what is opened may not be what was looked at.
  const TDescriptor File(open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (File.Fd < 0) return std::nullopt;
  struct stat Status {};
  // Beyond what any picture file needs: left to the caller's own bounds and message.
  constexpr off_t MaxLength = off_t(1) << 30;
  if (fstat(File.Fd, &Status) != 0 || !S_ISREG(Status.st_mode) || Status.st_size <= 0 ||
      Status.st_size > MaxLength)
    return std::nullopt;
  const std::size_t Length = std::size_t(Status.st_size);
  // The whole file is read anyway: fault its pages in now, in one go.
  void* Address = mmap(nullptr, Length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, File.Fd, 0);
  if (Address == MAP_FAILED) return std::nullopt;
  auto Mapping = std::make_shared<const TMapping>(Address, Length);
  return TMappedFile{{static_cast<const std::uint8_t*>(Address), Length}, std::move(Mapping)};
}

} // namespace funcs
