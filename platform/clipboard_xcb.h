// Reading another program's clipboard over a connection of our own, with a deadline: an owner
// that never answers must not hold the program (Qt's own read waits seconds per format).
#pragma once

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

namespace platform::xcb {

class TSelectionReader {
public:
  // The deadline for the whole read starts here; each piece of a long transfer that arrives
  // gives the owner another Timeout for the next.
  explicit TSelectionReader(std::chrono::milliseconds Timeout);
  ~TSelectionReader();
  TSelectionReader(const TSelectionReader&) = delete;
  TSelectionReader& operator=(const TSelectionReader&) = delete;

  // False when no connection to the display could be made.
  bool Connected() const;
  // Whether any program owns the clipboard.
  bool HasOwner();
  // The formats the owner offers (MIME names such as "image/png"). Throws EClipboardTimeout.
  QStringList Targets();
  // The bytes of one format; nothing when the owner refuses it or they pass MaxBytes. Throws
  // EClipboardTimeout.
  std::optional<QByteArray> Fetch(const QString& Target, qsizetype MaxBytes);

private:
  struct TState;
  std::unique_ptr<TState> F;
};

} // namespace platform::xcb
