// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "bytes/ByteLog.h"
#include "notation/notation.h"

namespace line {

// The received bytes as text: the rendering of a byte log in the ASCII view
// or the hex view, a read-only text source. It keeps no text: every read
// renders the few bytes under the characters asked for, found through the
// log's map of its rendering in the view the text is made for, and keeps
// the last two pieces it rendered, so that the engine's short runs of reads
// around the view and the caret render each piece once. The log must outlive
// it.
class ReceivedText {
 public:
  ReceivedText() = default;
  ReceivedText(const bytes::ByteLog& bytes, notation::View view) : bytes_(&bytes), view_(view) {}

  std::size_t size() const;
  // The character at pos (< size()).
  char32_t operator[](std::size_t pos) const;
  // The log has grown or has been cleared since the last call: a cleared
  // log's pieces are dropped (a grown one's stay true, as the log only grows
  // until cleared).
  void Changed();

  // The byte whose token holds the character at pos (< size()), and where
  // in the text its token starts. E.g. in the ASCII view of "A\r", position 2
  // is in byte 1, whose token starts at 1.
  struct Token {
    std::size_t byte = 0;
    std::size_t start = 0;
  };
  Token TokenAt(std::size_t pos) const;

  // The characters [from, to), both clamped to the length. Write puts them
  // at out, which must have room for them; it renders a slice of bytes at a
  // time, so a copy of the whole text needs no second copy of it.
  void Write(std::size_t from, std::size_t to, char* out) const;
  std::string Render(std::size_t from, std::size_t to) const;

 private:
  struct Piece {
    std::size_t start = 0;
    std::string chars;
  };
  const Piece& PieceAt(std::size_t pos) const;

  const bytes::ByteLog* bytes_ = nullptr;
  notation::View view_ = notation::View::Ascii;
  mutable std::array<Piece, 2> pieces_;
  mutable std::size_t newer_ = 0;     // the piece rendered last
  mutable std::size_t rendered_ = 0;  // the length when a piece was last rendered or Changed looked
};

}  // namespace line
