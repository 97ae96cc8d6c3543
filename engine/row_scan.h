// The candidate filter of the fast scan: positions where several anchor pixels all match.
#pragma once

#include <cstdint>
#include <vector>

namespace funcs {

inline constexpr int MaxScanAnchors = 4;

// Writes to Out, in increasing order, every i in 0 .. Count - 1 with Rows[k][i] == Values[k] for
// every k < Anchors (1 <= Anchors <= MaxScanAnchors), and returns how many. Picks the widest
// vector unit the processor has.
int ScanAnchors(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors,
                int Count, int* Out);

using TScanAnchorsFn = int (*)(const std::uint32_t* const* Rows, const std::uint32_t* Values,
                               int Anchors, int Count, int* Out);

// Every form this processor can run, the portable one first: the tests hold them to each other.
std::vector<TScanAnchorsFn> ScanAnchorsForms();

} // namespace funcs
