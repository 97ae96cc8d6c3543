// The candidate filter of the text scan: positions where a few mask pixels are near the ink (or,
// for pixels around the strokes, unlike it), each within its own slack per channel.
#pragma once

#include <cstdint>
#include <vector>

namespace funcs {

// One pixel of a mask looked for along a decoded haystack row (0x00RRGGBB words). A word is near
// Value when each of its three channels lies within the matching byte of Slack of Value's; an
// Unlike anchor matches the words that are not near.
struct TNearAnchor {
  const std::uint32_t* Row;
  std::uint32_t Value, Slack;
  bool Unlike;
};

inline constexpr int MaxNearAnchors = 8;

inline bool NearWord(std::uint32_t Word, std::uint32_t Value, std::uint32_t Slack) {
  const int B = int(Word & 0xFF) - int(Value & 0xFF);
  const int G = int((Word >> 8) & 0xFF) - int((Value >> 8) & 0xFF);
  const int R = int((Word >> 16) & 0xFF) - int((Value >> 16) & 0xFF);
  return (B < 0 ? -B : B) <= int(Slack & 0xFF) && (G < 0 ? -G : G) <= int((Slack >> 8) & 0xFF) &&
         (R < 0 ? -R : R) <= int((Slack >> 16) & 0xFF);
}

// Every one of the Count words near Value.
bool AllNear(const std::uint32_t* Words, int Count, std::uint32_t Value, std::uint32_t Slack);

// Writes to Out, in increasing order, every i in 0 .. Count - 1 where every anchor
// (1 <= Anchors <= MaxNearAnchors) matches Row[i], and returns how many. Picks the widest vector
// unit the processor has.
int ScanNearAnchors(const TNearAnchor* Anchors, int AnchorCount, int Count, int* Out);

using TScanNearFn = int (*)(const TNearAnchor* Anchors, int AnchorCount, int Count, int* Out);

// Every form this processor can run, the portable one first: the tests hold them to each other.
std::vector<TScanNearFn> ScanNearAnchorsForms();

} // namespace funcs
