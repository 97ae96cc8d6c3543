// The candidate filter of the fast scan: positions where two anchor pixels both match.
#pragma once

#include <cstdint>
#include <vector>

namespace funcs {

// Writes to Out, in increasing order, every i in 0 .. Count - 1 with A[i] == AValue and
// B[i] == BValue, and returns how many. Picks the widest vector unit the processor has.
int ScanAnchors(const std::uint32_t* A, std::uint32_t AValue, const std::uint32_t* B,
                std::uint32_t BValue, int Count, int* Out);

using TScanAnchorsFn = int (*)(const std::uint32_t* A, std::uint32_t AValue, const std::uint32_t* B,
                               std::uint32_t BValue, int Count, int* Out);

// Every form this processor can run, the portable one first: the tests hold them to each other.
std::vector<TScanAnchorsFn> ScanAnchorsForms();

} // namespace funcs
