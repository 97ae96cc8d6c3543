// Builds BMP files and bare DIBs byte by byte for the reader tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace bmptest {

using TBytes = std::vector<std::uint8_t>;

inline void Put16(TBytes& B, std::size_t At, std::uint32_t V) {
  B[At] = std::uint8_t(V);
  B[At + 1] = std::uint8_t(V >> 8);
}
inline void Put32(TBytes& B, std::size_t At, std::uint32_t V) {
  for (int i = 0; i < 4; ++i)
    B[At + i] = std::uint8_t(V >> (8 * i));
}
inline void Append32(TBytes& B, std::uint32_t V) {
  B.resize(B.size() + 4);
  Put32(B, B.size() - 4, V);
}

struct TDib {
  std::uint32_t HeaderSize = 40; // 12, 40, 52, 56, 64, 108, 124
  std::int32_t Width = 1;
  std::int32_t Height = 1;
  std::uint16_t Bits = 24;
  std::uint16_t Planes = 1;
  std::uint32_t Compression = 0;
  std::uint32_t SizeImage = 0;
  std::uint32_t ClrUsed = 0;
  // R, G, B, A: inside the header for 52+ bytes, after it for 40 bytes with bit fields.
  std::optional<std::array<std::uint32_t, 4>> Masks;
  // Colour entries as B, G, R (written as 3 bytes for the core header, 4 otherwise).
  std::vector<std::array<std::uint8_t, 3>> Table;
  TBytes Pixels;

  // Header, masks and table: what precedes the pixels.
  TBytes Head() const {
    TBytes B(HeaderSize == 12 ? 12 : std::max<std::uint32_t>(HeaderSize, 40), 0);
    Put32(B, 0, HeaderSize);
    if (HeaderSize == 12) {
      Put16(B, 4, std::uint32_t(Width));
      Put16(B, 6, std::uint32_t(Height));
      Put16(B, 8, Planes);
      Put16(B, 10, Bits);
    } else {
      Put32(B, 4, std::uint32_t(Width));
      Put32(B, 8, std::uint32_t(Height));
      Put16(B, 12, Planes);
      Put16(B, 14, Bits);
      Put32(B, 16, Compression);
      Put32(B, 20, SizeImage);
      Put32(B, 32, ClrUsed);
      if (Masks && HeaderSize >= 52)
        for (std::size_t i = 0; i < (HeaderSize >= 56 ? 4u : 3u); ++i)
          Put32(B, 40 + 4 * i, (*Masks)[i]);
      B.resize(HeaderSize); // an odd header size keeps only what it claims
    }
    if (Masks && (HeaderSize == 40 || HeaderSize == 64))
      for (std::size_t i = 0; i < (Compression == 6 ? 4u : 3u); ++i)
        Append32(B, (*Masks)[i]);
    for (const auto& E : Table) {
      B.insert(B.end(), E.begin(), E.end());
      if (HeaderSize != 12) B.push_back(0);
    }
    return B;
  }

  TBytes Dib() const {
    TBytes B = Head();
    B.insert(B.end(), Pixels.begin(), Pixels.end());
    return B;
  }

  // A whole file; the file size field and pixel offset may be given wrong on purpose.
  TBytes File(std::optional<std::uint32_t> SizeField = {},
              std::optional<std::uint32_t> Offset = {}) const {
    TBytes B(14, 0);
    B[0] = 'B';
    B[1] = 'M';
    TBytes H = Head();
    B.insert(B.end(), H.begin(), H.end());
    Put32(B, 10, Offset.value_or(std::uint32_t(B.size())));
    B.insert(B.end(), Pixels.begin(), Pixels.end());
    Put32(B, 2, SizeField.value_or(std::uint32_t(B.size())));
    return B;
  }
};

} // namespace bmptest
