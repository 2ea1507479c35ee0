// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Rendering.h"

#include <algorithm>
#include <string>

#include "notation/notation.h"

namespace rx {
namespace {

// Small enough that a slice's rendering stays below the allocator's mmap
// threshold and so never shows up in the memory measured around it.
constexpr std::size_t kSlice = 16 * 1024;

std::string Render(std::string_view bytes, notation::View view) { return notation::Render(view, bytes); }

// Calls visit with the rendering of each slice of bytes, in order, while it
// returns true; returns whether every call did.
template <typename Visit>
bool ForEachRenderedSlice(std::string_view bytes, notation::View view, Visit visit) {
  for (std::size_t at = 0; at < bytes.size(); at += kSlice) {
    if (!visit(Render(bytes.substr(at, kSlice), view))) return false;
  }
  return true;
}

}  // namespace

std::size_t RenderedLength(std::string_view bytes, notation::View view) {
  std::size_t length = 0;
  ForEachRenderedSlice(bytes, view, [&](const std::string& slice) {
    length += slice.size();
    return true;
  });
  return length;
}

bool ShowsRendering(std::string_view text, std::string_view bytes, notation::View view) {
  std::size_t at = 0;
  const bool prefixMatches = ForEachRenderedSlice(bytes, view, [&](const std::string& slice) {
    const bool same = text.substr(at, slice.size()) == slice;
    at += slice.size();
    return same;
  });
  return prefixMatches && at == text.size();
}

std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace rx
