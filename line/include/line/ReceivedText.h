// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "bytes/ByteLog.h"

namespace window {

// The response line's text: the rendering of a byte log in the ASCII view or
// the hex view, read in pieces. It keeps no text: every read renders the few
// bytes under the characters asked for, found through the log's index (ASCII)
// or by arithmetic (hex, 3 characters a byte). The log must outlive it.
class ReceivedText {
 public:
  ReceivedText() = default;
  ReceivedText(const bytes::ByteLog& bytes, bool ascii) : bytes_(&bytes), ascii_(ascii) {}

  bool Ascii() const { return ascii_; }
  std::size_t Length() const;
  // The byte whose token holds the character at pos (< Length()), and where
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
  const bytes::ByteLog* bytes_ = nullptr;
  bool ascii_ = true;
};

}  // namespace window
