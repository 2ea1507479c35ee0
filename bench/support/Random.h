// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench_support {

// `count` bytes spread evenly over all 256 values, the same for the same seed
// on every run, so that runs side by side stream the same bytes.
std::string RandomBytes(std::size_t count, std::uint64_t seed);

}  // namespace bench_support
