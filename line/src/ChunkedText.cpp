// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/ChunkedText.h"

#include <algorithm>
#include <iterator>

namespace line {

// last_ remembers the chunk of the previous read, so a run of reads inside one chunk skips the
// binary search of chunkOf. It is checked against that chunk's bounds before use; i must be below
// size_.
char32_t ChunkedText::operator[](std::size_t i) const {
  std::size_t k = last_;
  if (k >= chunks_.size() || i < starts_[k] || i - starts_[k] >= chunks_[k].size()) last_ = k = chunkOf(i);
  return chunks_[k][i - starts_[k]];
}

// The chunk that holds pos; the last one for the end of the text.
std::size_t ChunkedText::chunkOf(std::size_t pos) const {
  // upper_bound finds the first chunk that starts after pos, and the one before it holds pos. With
  // starts 0, 4 and 9, pos 4 gives chunk 1. The max gives 0 instead of -1 when there are no
  // chunks.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), pos);
  return static_cast<std::size_t>(std::max<std::ptrdiff_t>(std::distance(starts_.begin(), after) - 1, 0));
}

// Must follow a change of chunks_. The starts before `from` have to be right already, as each
// start is built on the one before it.
void ChunkedText::renumber(std::size_t from) {
  starts_.resize(chunks_.size());
  for (std::size_t k = from; k < chunks_.size(); ++k) {
    starts_[k] = k == 0 ? 0 : starts_[k - 1] + chunks_[k - 1].size();
  }
  size_ = chunks_.empty() ? 0 : starts_.back() + chunks_.back().size();
  last_ = 0;
}

std::u32string ChunkedText::copy(std::size_t pos, std::size_t length) const {
  pos = std::min(pos, size_);
  length = std::min(length, size_ - pos);
  std::u32string out;
  if (length == 0) return out;
  out.reserve(length);
  // k needs no bound: length was cut to what follows pos, so the chunks from there on hold enough.
  // append stops at a chunk's end, and offset is 0 from the second chunk on.
  for (std::size_t k = chunkOf(pos); out.size() < length; ++k) {
    const std::size_t offset = pos + out.size() - starts_[k];
    out.append(chunks_[k], offset, length - out.size());
  }
  return out;
}

void ChunkedText::insert(std::size_t pos, std::u32string_view text) {
  if (text.empty()) return;
  if (chunks_.empty()) return assign(text);
  pos = std::min(pos, size_);
  const std::size_t k = chunkOf(pos);
  std::u32string& chunk = chunks_[k];
  const std::size_t offset = pos - starts_[k];
  if (chunk.size() + text.size() <= 2 * kChunk) {
    chunk.insert(offset, text);
    return renumber(k + 1);
  }
  // A long insert: the chunk is cut at pos and the text goes in between as
  // chunks of its own.
  std::vector<std::u32string> pieces;
  for (std::size_t i = 0; i < text.size(); i += kChunk) pieces.emplace_back(text.substr(i, kChunk));
  // The tail is copied out before resize cuts it off.
  if (offset < chunk.size()) pieces.emplace_back(chunk, offset);
  chunk.resize(offset);
  chunk.shrink_to_fit();
  const auto at = chunks_.begin() + static_cast<std::ptrdiff_t>(k + 1);
  chunks_.insert(at, std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
  // An insert at a chunk's start leaves nothing before the cut, and no empty chunk may stay. The
  // reference `chunk` is no longer valid here, hence the index.
  if (chunks_[k].empty()) chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(k));
  renumber(k);
}

std::u32string ChunkedText::take(std::size_t pos, std::size_t length) {
  std::u32string out = copy(pos, length);
  // A non-empty copy also proves that pos, not clamped here, is below size_.
  if (out.empty()) return out;
  const std::size_t first = chunkOf(pos);
  std::size_t offset = pos - starts_[first];
  std::size_t k = first;
  for (std::size_t left = out.size(); left > 0; ++k, offset = 0) {
    std::u32string& chunk = chunks_[k];
    const std::size_t n = std::min(left, chunk.size() - offset);
    if (n == chunk.size()) {
      chunk = std::u32string();
    } else {
      chunk.erase(offset, n);
      if (chunk.size() < chunk.capacity() / 4) chunk.shrink_to_fit();
    }
    left -= n;
  }
  const auto begin = chunks_.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = chunks_.begin() + static_cast<std::ptrdiff_t>(k);
  // Emptied chunks are dropped together, after the walk, so that k stays a valid index during it.
  chunks_.erase(std::remove_if(begin, end, [](const std::u32string& c) { return c.empty(); }), end);
  renumber(first);
  return out;
}

// The old chunks go before text is read, so text must not point into them.
void ChunkedText::assign(std::u32string_view text) {
  chunks_.clear();
  chunks_.shrink_to_fit();
  chunks_.reserve((text.size() + kChunk - 1) / kChunk);
  for (std::size_t i = 0; i < text.size(); i += kChunk) chunks_.emplace_back(text.substr(i, kChunk));
  renumber(0);
}

void ChunkedText::assignLatin1(std::string_view text) {
  chunks_.clear();
  chunks_.shrink_to_fit();
  chunks_.reserve((text.size() + kChunk - 1) / kChunk);
  for (std::size_t i = 0; i < text.size(); i += kChunk) {
    const std::string_view piece = text.substr(i, kChunk);
    std::u32string& chunk = chunks_.emplace_back(piece.size(), U'\0');
    // Going through unsigned char keeps byte 0xE9 as U+00E9 where char is signed, instead of
    // 0xFFFFFFE9.
    std::transform(piece.begin(), piece.end(), chunk.begin(),
                   [](char c) { return static_cast<char32_t>(static_cast<unsigned char>(c)); });
  }
  renumber(0);
}

}  // namespace line
