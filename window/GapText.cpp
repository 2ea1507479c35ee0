/*
 * Edits text in a single block that holds the characters before the gap, the gap, then the rest.
 * insert() fills the gap from its start and take() widens it over what it removes, both after
 * moveGapTo() has brought it to the position. assign() and assignLatin1() go through prepare()
 * instead, which drops the gap.
 */
#include "window/GapText.h"

#include <algorithm>

namespace window {

std::u32string GapText::copy(std::size_t pos, std::size_t length) const {
  pos = std::min(pos, size());
  length = std::min(length, size() - pos);
  std::u32string out;
  out.resize(length);
  // The range may straddle the gap. With gapStart_ 3 and gapEnd_ 5, copy(2, 3) takes one character
  // at slot 2 and two from slot 5.
  const std::size_t before = pos < gapStart_ ? std::min(length, gapStart_ - pos) : 0;
  std::copy_n(data_.get() + pos, before, out.data());
  std::copy_n(data_.get() + pos + before + gapLength(), length - before, out.data() + before);
  return out;
}

void GapText::insert(std::size_t pos, std::u32string_view text) {
  if (text.empty()) return;
  reserveGap(text.size());
  moveGapTo(std::min(pos, size()));
  std::copy(text.begin(), text.end(), data_.get() + gapStart_);
  gapStart_ += text.size();
}

std::u32string GapText::take(std::size_t pos, std::size_t length) {
  pos = std::min(pos, size());
  length = std::min(length, size() - pos);
  // Copied before the gap swallows the characters; later edits overwrite them there.
  std::u32string out = copy(pos, length);
  moveGapTo(pos);
  gapEnd_ += length;
  return out;
}

void GapText::assign(std::u32string_view text) { std::copy(text.begin(), text.end(), prepare(text.size())); }

void GapText::assignLatin1(std::string_view text) {
  std::transform(text.begin(), text.end(), prepare(text.size()),
                 [](char c) { return static_cast<char32_t>(static_cast<unsigned char>(c)); });
}

// Makes the store exactly `length` characters with the gap at the end, and
// returns where they go.
char32_t* GapText::prepare(std::size_t length) {
  if (length != capacity_) {
    data_.reset(length == 0 ? nullptr : new char32_t[length]);
    capacity_ = length;
  }
  gapStart_ = gapEnd_ = length;
  return data_.get();
}

void GapText::moveGapTo(std::size_t pos) {
  char32_t* data = data_.get();
  if (pos < gapStart_) {
    const std::size_t moved = gapStart_ - pos;
    // Source and target can overlap when the gap is short, so this shift to the right copies from
    // the back.
    std::copy_backward(data + pos, data + gapStart_, data + gapEnd_);
    gapStart_ -= moved;
    gapEnd_ -= moved;
  } else if (pos > gapStart_) {
    const std::size_t moved = pos - gapStart_;
    std::copy_n(data + gapEnd_, moved, data + gapStart_);
    gapStart_ += moved;
    gapEnd_ += moved;
  }
}

// Grows by a quarter beyond what is needed, so that typing at the end of a
// long text reallocates once per quarter of its length.
void GapText::reserveGap(std::size_t length) {
  if (gapLength() >= length) return;
  const std::size_t needed = size() + length;
  // For 100 characters plus 4 this gives 104 + 26 + 64 = 194; the 64 keeps short texts from
  // reallocating on nearly every key.
  const std::size_t capacity = needed + needed / 4 + 64;
  auto grown = std::unique_ptr<char32_t[]>(new char32_t[capacity]);
  const std::size_t after = capacity_ - gapEnd_;
  std::copy_n(data_.get(), gapStart_, grown.get());
  std::copy_n(data_.get() + gapEnd_, after, grown.get() + capacity - after);
  data_ = std::move(grown);
  gapEnd_ = capacity - after;
  capacity_ = capacity;
}

}  // namespace window
