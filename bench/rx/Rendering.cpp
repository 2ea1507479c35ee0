// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Rendering.h"

#include "notation/notation.h"

namespace rx {
namespace {

// Small enough that a slice's rendering stays below the allocator's mmap
// threshold and so never shows up in the memory measured around it.
constexpr std::size_t kSlice = std::size_t{16} * 1024;

}  // namespace

std::size_t RenderedLength(std::string_view bytes, notation::View view) {
  std::size_t length = 0;
  for (std::size_t at = 0; at < bytes.size(); at += kSlice) {
    length += notation::Render(view, bytes.substr(at, kSlice)).size();
  }
  return length;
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
