#pragma once

// Eight characters at a time, for the loops that skip runs of characters
// needing no work.
#include <bit>
#include <cstdint>
#include <cstring>

namespace notation::detail {

using Word = std::uint64_t;

inline Word Load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline void Store(char* p, Word w) { std::memcpy(p, &w, sizeof w); }

// Where the first character `c` is among the eight in `w`, in memory
// order; 8 if there is none.
constexpr unsigned FirstEqual(Word w, unsigned char c) {
  constexpr Word kOnes = ~Word{0} / 255;
  constexpr Word kHighBits = kOnes * 0x80;
  const Word x = w ^ (kOnes * c);
  if constexpr (std::endian::native == std::endian::little) {
    // A borrow may flag bytes above a match, never below the first one, so
    // the lowest flag is exact; this form is the shortest on the loop's
    // critical path.
    return static_cast<unsigned>(std::countr_zero((x - kOnes) & ~x & kHighBits)) / 8;
  } else {
    // Exact for every byte: the low seven bits are added apart, so no
    // carry crosses into the next byte.
    const Word low = kOnes * 0x7F;
    return static_cast<unsigned>(std::countl_zero(~(((x & low) + low) | x) & kHighBits)) / 8;
  }
}

}  // namespace notation::detail
