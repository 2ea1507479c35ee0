// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/ReceivedText.h"

#include <algorithm>

#include "notation/notation.h"

namespace line {
namespace {

// Bytes rendered per step of Write: their text (at most 64 KiB) stays in cache.
constexpr std::size_t kSlice = std::size_t{16} * 1024;
// Characters of one piece kept for reads: a few view widths, so that the reads
// of one operation (at most one view width either side of a point) touch one
// or two pieces.
constexpr std::size_t kPiece = 1024;

}  // namespace

std::size_t ReceivedText::size() const { return bytes_ == nullptr ? 0 : bytes_->renderedLength(view_); }

char32_t ReceivedText::operator[](std::size_t pos) const {
  const Piece& piece = PieceAt(pos);
  return static_cast<unsigned char>(piece.chars[pos - piece.start]);
}

// Pieces start at multiples of kPiece. A streaming line reads the piece at
// the end of the text after every receive; what it holds stays true as the
// log grows, so it grows too: only the characters it lacks are rendered,
// not the whole piece again.
const ReceivedText::Piece& ReceivedText::PieceAt(std::size_t pos) const {
  for (const std::size_t k : {newer_, 1 - newer_}) {
    const Piece& piece = pieces_[k];
    if (pos >= piece.start && pos - piece.start < piece.chars.size()) return piece;
  }
  const std::size_t start = pos / kPiece * kPiece;
  // The older piece gives way, unless the newer is this one, grown short.
  if (pieces_[newer_].start != start) newer_ = 1 - newer_;
  Piece& piece = pieces_[newer_];
  if (piece.start != start) piece = {start, {}};
  piece.chars += Render(start + piece.chars.size(), start + kPiece);
  rendered_ = std::max(rendered_, size());
  return piece;
}

void ReceivedText::Changed() {
  const std::size_t length = size();
  if (length < rendered_) pieces_ = {};
  rendered_ = length;  // the pieces, if any, hold no more than this
}

ReceivedText::Token ReceivedText::TokenAt(std::size_t pos) const {
  const std::size_t byte = bytes_->byteAt(view_, pos);
  return {byte, bytes_->tokenStart(view_, byte)};
}

void ReceivedText::Write(std::size_t from, std::size_t to, char* out) const {
  to = std::min(to, size());
  if (from >= to) return;
  const Token first = TokenAt(from);
  const std::size_t endByte = TokenAt(to - 1).byte + 1;
  std::size_t skip = from - first.start;  // of the first token, before `from`
  std::size_t left = to - from;
  std::string slice;
  for (std::size_t byte = first.byte; left > 0; byte += kSlice) {
    const std::string_view bytes = bytes_->bytes().substr(byte, std::min(kSlice, endByte - byte));
    slice.clear();
    notation::Append(view_, slice, bytes);
    const std::size_t n = std::min(slice.size() - skip, left);
    out = std::copy_n(slice.data() + skip, n, out);
    left -= n;
    skip = 0;
  }
}

std::string ReceivedText::Render(std::size_t from, std::size_t to) const {
  to = std::min(to, size());
  std::string text(from < to ? to - from : 0, '\0');
  Write(from, to, text.data());
  return text;
}

}  // namespace line
