// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "notation/notation.h"

namespace rx {

// The length of the bytes' rendering in the view, a slice at a time, so as
// never to hold a rendering that may run to hundreds of megabytes.
std::size_t RenderedLength(std::string_view bytes, notation::View view);

// 64-bit FNV-1a, to compare what arrived with what was sent.
std::uint64_t Checksum(std::string_view bytes);

}  // namespace rx
