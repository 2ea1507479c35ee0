// SPDX-License-Identifier: GPL-3.0-or-later
#include "bytes/ByteLog.h"

#include <algorithm>
#include <cstdint>

#include "notation/notation.h"

namespace bytes {
namespace {

// The ASCII-view length of bytes, counted in runs short enough for an 8-bit
// sum (at most 3 a byte). Compiled with -O3, which vectorises it, some five
// times as fast as a table lookup a byte (docs/PERFORMANCE.md).
std::size_t EscapedLengthOf(std::string_view bytes) {
  constexpr std::size_t kRun = 80;
  std::size_t length = bytes.size();
  for (std::size_t at = 0; at < bytes.size(); at += kRun) {
    std::uint8_t extra = 0;
    for (const char c : bytes.substr(at, kRun)) {
      extra = static_cast<std::uint8_t>(extra + notation::EscapedSize(static_cast<unsigned char>(c)) - 1);
    }
    length += extra;
  }
  return length;
}

// How many multiples of kBlock lie in [from, to).
std::size_t BlockStartsIn(std::size_t from, std::size_t to) {
  const auto upTo = [](std::size_t n) { return (n + ByteLog::kBlock - 1) / ByteLog::kBlock; };
  return upTo(to) - upTo(from);
}

}  // namespace

void ByteLog::append(std::string_view bytes) {
  if (bytes.empty()) return;
  const std::size_t old = size();
  // Everything that can fail comes first; after it nothing throws.
  const std::size_t starts = blockStarts_.size() + BlockStartsIn(old, old + bytes.size());
  if (starts > blockStarts_.capacity()) blockStarts_.reserve(std::max(starts, 2 * blockStarts_.capacity()));
  bytes_.append(bytes);

  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t i = old + at;
    if (i % kBlock == 0) blockStarts_.push_back(escapedLength_);
    const std::size_t run = std::min(bytes.size() - at, kBlock - i % kBlock);
    escapedLength_ += EscapedLengthOf(bytes.substr(at, run));
    at += run;
  }
}

void ByteLog::clear() {
  bytes_.clear();
  blockStarts_ = {};
  escapedLength_ = 0;
}

std::size_t ByteLog::escapedOffset(std::size_t i) const {
  if (i >= size()) return escapedLength_;
  const std::size_t block = i / kBlock;
  return blockStarts_[block] + EscapedLengthOf(bytes().substr(block * kBlock, i - block * kBlock));
}

std::size_t ByteLog::byteAtEscaped(std::size_t pos) const {
  if (pos >= escapedLength_) return size();
  const auto after = std::upper_bound(blockStarts_.begin(), blockStarts_.end(), pos);
  const auto block = static_cast<std::size_t>(after - blockStarts_.begin()) - 1;
  std::size_t i = block * kBlock;
  std::size_t start = blockStarts_[block];
  for (;;) {
    const std::size_t next = start + notation::EscapedSize(static_cast<unsigned char>(bytes_[i]));
    if (pos < next) return i;
    start = next;
    ++i;
  }
}

std::size_t ByteLog::renderedLength(notation::View view) const {
  return view == notation::View::Ascii ? escapedLength_ : notation::kHexTokenSize * size();
}

std::size_t ByteLog::tokenStart(notation::View view, std::size_t i) const {
  return view == notation::View::Ascii ? escapedOffset(i) : notation::kHexTokenSize * std::min(i, size());
}

std::size_t ByteLog::byteAt(notation::View view, std::size_t pos) const {
  return view == notation::View::Ascii ? byteAtEscaped(pos) : std::min(pos / notation::kHexTokenSize, size());
}

}  // namespace bytes
