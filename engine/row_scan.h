// The candidate filter of the fast scan: positions where several anchor pixels all match.
#pragma once

#include <cstdint>
#include <vector>

namespace funcs {

inline constexpr int MaxScanAnchors = 8;

// Writes to Out, in increasing order, every i in 0 .. Count - 1 with
// (Rows[k][i] & 0x00FFFFFF) == Values[k] for every k < Anchors (1 <= Anchors <= MaxScanAnchors),
// and returns how many: words as decoded rows and 32-bit pictures hold them, whose top byte
// takes no part. Picks the widest vector unit the processor has.
int ScanAnchors(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors,
                int Count, int* Out);

// The same on 24-bit pixels (bytes B, G, R), straight in a picture's rows: position i of anchor
// k is the three bytes at Rows[k] + 3 * i. Reads nothing past the last position's bytes.
int ScanAnchors24(const std::uint8_t* const* Rows, const std::uint32_t* Values, int Anchors,
                  int Count, int* Out);

using TScanAnchorsFn = int (*)(const std::uint32_t* const* Rows, const std::uint32_t* Values,
                               int Anchors, int Count, int* Out);
using TScanAnchors24Fn = int (*)(const std::uint8_t* const* Rows, const std::uint32_t* Values,
                                 int Anchors, int Count, int* Out);

// Every form this processor can run, the portable one first: the tests hold them to each other.
std::vector<TScanAnchorsFn> ScanAnchorsForms();
std::vector<TScanAnchors24Fn> ScanAnchors24Forms();

} // namespace funcs
