// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Random.h"

#include <random>

namespace bench_support {

std::string RandomBytes(std::size_t count, std::uint64_t seed) {
  std::mt19937_64 generator(seed);
  std::string bytes(count, '\0');
  // One 64-bit draw per byte, keeping its low 8 bits; the standard fixes the generator's sequence
  // for a seed.
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

}  // namespace bench_support
