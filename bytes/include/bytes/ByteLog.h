// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>
#include <vector>

#include "bytes/GrowingBytes.h"
#include "notation/notation.h"

namespace bytes {

// Every byte received since the last clear: the one store the response line
// reads through its notation. Append-only until cleared.
//
// Alongside the bytes it keeps a sparse index of where each byte's token
// starts in the ASCII view (whose tokens are 1, 2 or 4 characters): the
// offset of every kBlock-th byte. It is extended as bytes are appended, from
// the token sizes alone, so mapping between a position in the ASCII view and
// a byte costs a binary search and a walk of at most kBlock bytes, and a view
// switch costs nothing. The hex view needs no index: every token is
// notation::kHexTokenSize characters.
class ByteLog {
 public:
  // 1 KiB: a walk of at most 1024 token sizes against 8 bytes of index per
  // KiB received (under 0.01 byte per byte).
  static constexpr std::size_t kBlock = 1024;
  // Address space the bytes leave free for the rest of the program: once
  // growing would take it, append throws std::bad_alloc. The out-of-memory
  // message needs it: its box and the first paint under X11 take over 1 MB
  // of fresh address space (docs/PERFORMANCE.md; with less, no box shows or
  // Qt crashes), then the window repaints, the port closes, and the user
  // still has to click Clear: about six times that.
  static constexpr std::size_t kHeadroom = std::size_t{8} << 20;

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  // All bytes; valid until the next append or clear.
  std::string_view bytes() const { return bytes_.bytes(); }
  char operator[](std::size_t i) const { return bytes_[i]; }

  // Throws std::bad_alloc when memory runs out, leaving the log unchanged.
  void append(std::string_view bytes);
  ByteLog& operator+=(std::string_view bytes) {
    append(bytes);
    return *this;
  }
  // Empties it and gives its memory back.
  void clear();

  // Length of the whole ASCII-view rendering.
  std::size_t escapedLength() const { return escapedLength_; }
  // Where the ASCII-view token of byte i starts (i == size() gives the length).
  // E.g. in a log "A\r\x1B" byte 2 starts at 3.
  std::size_t escapedOffset(std::size_t i) const;
  // The byte whose ASCII-view token holds position pos < escapedLength().
  // E.g. in the same log positions 1 and 2 ("\r") both give byte 1.
  std::size_t byteAtEscaped(std::size_t pos) const;

  // The rendering in `view`, for a reader that holds which view is shown:
  // its length, where the token of byte i starts (i == size() gives the
  // length), and the byte whose token holds position pos < the length.
  // E.g. in a log "A\r": renderedLength(Hex) == 6, tokenStart(Ascii, 1) == 1,
  // byteAt(Ascii, 2) == 1.
  std::size_t renderedLength(notation::View view) const;
  std::size_t tokenStart(notation::View view, std::size_t i) const;
  std::size_t byteAt(notation::View view, std::size_t pos) const;

  friend bool operator==(const ByteLog& log, std::string_view bytes) { return log.bytes() == bytes; }
  friend std::ostream& operator<<(std::ostream& out, const ByteLog& log) { return out << log.bytes(); }

 private:
  GrowingBytes bytes_{kHeadroom};
  std::vector<std::size_t> blockStarts_;  // ASCII-view offset of byte k * kBlock
  std::size_t escapedLength_ = 0;
};

}  // namespace bytes
