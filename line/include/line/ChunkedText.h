// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace line {

// An editable text of char32_t, one per character, held in chunks of about
// 16K characters: an edit anywhere costs what it adds or removes plus one
// chunk and a walk over the chunk table (about 600 entries for 10 MB),
// however long the text. A single buffer moves everything after the edit
// instead, a visible wait for the first key at the start of a 10 MB line
// (docs/PERFORMANCE.md). Storage is 4 bytes per character plus a few bytes
// per chunk.
class ChunkedText {
 public:
  // The characters a chunk holds when the text is laid out anew.
  static constexpr std::size_t kChunk = 16384;
  // What a chunk costs besides its characters: its string's header and
  // terminator, its start in the table, and the allocator's header.
  static constexpr std::size_t kChunkOverhead = 64;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Sequential reads (the line's walks over what is in view) find their
  // chunk without a search.
  char32_t operator[](std::size_t i) const;

  // Copies of [pos, pos + length), clamped to the text.
  std::u32string copy(std::size_t pos, std::size_t length) const;
  std::u32string all() const { return copy(0, size_); }

  void insert(std::size_t pos, std::u32string_view text);
  // Removes [pos, pos + length), clamped, and returns what it removed.
  std::u32string take(std::size_t pos, std::size_t length);
  void assign(std::u32string_view text);
  // The same from Latin-1, one byte per character, without a wide temporary.
  void assignLatin1(std::string_view text);

 private:
  std::size_t chunkOf(std::size_t pos) const;
  void renumber(std::size_t from);

  std::vector<std::u32string> chunks_;  // none empty
  std::vector<std::size_t> starts_;     // where each chunk starts in the text
  std::size_t size_ = 0;
  mutable std::size_t last_ = 0;  // the chunk of the last read
};

}  // namespace line
