// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/ReceivedText.h"

#include <algorithm>

#include "notation/notation.h"

namespace window {
namespace {

constexpr std::size_t kHexToken = 3;
// Bytes rendered per step of Write: their text (at most 64 KiB) stays in cache.
constexpr std::size_t kSlice = std::size_t{16} * 1024;

}  // namespace

std::size_t ReceivedText::Length() const {
  if (bytes_ == nullptr) return 0;
  return ascii_ ? bytes_->escapedLength() : kHexToken * bytes_->size();
}

ReceivedText::Token ReceivedText::TokenAt(std::size_t pos) const {
  if (!ascii_) return {pos / kHexToken, pos / kHexToken * kHexToken};
  const std::size_t byte = bytes_->byteAtEscaped(pos);
  return {byte, bytes_->escapedOffset(byte)};
}

void ReceivedText::Write(std::size_t from, std::size_t to, char* out) const {
  to = std::min(to, Length());
  if (from >= to) return;
  const Token first = TokenAt(from);
  const std::size_t endByte = TokenAt(to - 1).byte + 1;
  std::size_t skip = from - first.start;  // of the first token, before `from`
  std::size_t left = to - from;
  std::string slice;
  for (std::size_t byte = first.byte; left > 0; byte += kSlice) {
    const std::string_view bytes = bytes_->view().substr(byte, std::min(kSlice, endByte - byte));
    slice.clear();
    if (ascii_) {
      notation::AppendEscaped(slice, bytes);
    } else {
      notation::AppendHex(slice, bytes);
    }
    const std::size_t n = std::min(slice.size() - skip, left);
    out = std::copy_n(slice.data() + skip, n, out);
    left -= n;
    skip = 0;
  }
}

std::string ReceivedText::Render(std::size_t from, std::size_t to) const {
  to = std::min(to, Length());
  std::string text(from < to ? to - from : 0, '\0');
  Write(from, to, text.data());
  return text;
}

}  // namespace window
