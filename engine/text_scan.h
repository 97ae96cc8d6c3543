// The row classifier of the text scan: which pixels of a row are near the ink, one bit each.
#pragma once

#include <cstdint>
#include <vector>

namespace funcs {

// A pixel word is 0x00RRGGBB (the TripleToSlot layout); the top byte is ignored wherever it is
// read, so that 32-bit picture rows can be classified where they lie. Near: each of the three
// channels lies within the matching byte of Slack of Value's.
inline bool NearWord(std::uint32_t Word, std::uint32_t Value, std::uint32_t Slack) {
  const int B = int(Word & 0xFF) - int(Value & 0xFF);
  const int G = int((Word >> 8) & 0xFF) - int((Value >> 8) & 0xFF);
  const int R = int((Word >> 16) & 0xFF) - int((Value >> 16) & 0xFF);
  return (B < 0 ? -B : B) <= int(Slack & 0xFF) && (G < 0 ? -G : G) <= int((Slack >> 8) & 0xFF) &&
         (R < 0 ? -R : R) <= int((Slack >> 16) & 0xFF);
}

// Sets bit i % 64 of Out[i / 64] when pixel word i of the Count at Words (four bytes each, in
// memory order B, G, R, x) is near Value, Value's top byte 0; writes (Count + 63) / 64 words,
// the bits past Count clear. Picks the widest vector unit the processor has.
void NearBits(const std::uint8_t* Words, int Count, std::uint32_t Value, std::uint32_t Slack,
              std::uint64_t* Out);

using TNearBitsFn = void (*)(const std::uint8_t* Words, int Count, std::uint32_t Value,
                             std::uint32_t Slack, std::uint64_t* Out);

// Every form this processor can run, the portable one first: the tests hold them to each other.
std::vector<TNearBitsFn> NearBitsForms();

// Pass[b] &= (the 64 bits of Row from bit 64 * b + Shift on) ^ Flip for b < Count, 0 <= Shift < 64;
// reads Row[0 .. Count]. Returns how many words of Pass are left with a bit set.
int AndShifted(std::uint64_t* Pass, const std::uint64_t* Row, int Shift, std::uint64_t Flip,
               int Count);

using TAndShiftedFn = int (*)(std::uint64_t* Pass, const std::uint64_t* Row, int Shift,
                              std::uint64_t Flip, int Count);

std::vector<TAndShiftedFn> AndShiftedForms();

} // namespace funcs
