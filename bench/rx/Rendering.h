// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "notation/notation.h"

namespace rx {

// Both work through the bytes a slice at a time, so neither ever holds a
// second copy of a rendering that may run to hundreds of megabytes.

// The length of the bytes' rendering in the ASCII view (view) or the hex view.
std::size_t RenderedLength(std::string_view bytes, notation::View view);

// Whether text is exactly the bytes' rendering in that view.
bool ShowsRendering(std::string_view text, std::string_view bytes, notation::View view);

// 64-bit FNV-1a, to compare what arrived with what was sent.
std::uint64_t Checksum(std::string_view bytes);

}  // namespace rx
