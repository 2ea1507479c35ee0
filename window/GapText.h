#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace window {

// An editable text of char32_t, one per character, held with a gap at the
// last edit: typing, deleting and pasting at one place cost what they add or
// remove, however long the text; an edit elsewhere first moves the gap there,
// which costs the distance once (about 4 ms for 40 MB on these machines).
// A std::u32string instead moves everything after the caret on every key.
// Storage is 4 bytes per character plus the gap, whose untouched pages a
// large allocation does not make resident.
class GapText {
 public:
  GapText() = default;
  GapText(const GapText&) = delete;
  GapText& operator=(const GapText&) = delete;

  std::size_t size() const { return capacity_ - gapLength(); }
  bool empty() const { return size() == 0; }
  char32_t operator[](std::size_t i) const { return i < gapStart_ ? data_[i] : data_[i + gapLength()]; }

  // Copies of [pos, pos + length), clamped to the text.
  std::u32string copy(std::size_t pos, std::size_t length) const;
  std::u32string all() const { return copy(0, size()); }

  void insert(std::size_t pos, std::u32string_view text);
  // Removes [pos, pos + length), clamped, and returns what it removed.
  std::u32string take(std::size_t pos, std::size_t length);
  // Replaces the text and gives back memory beyond what it needs.
  void assign(std::u32string_view text);
  // The same from Latin-1, one byte per character, without a wide temporary.
  void assignLatin1(std::string_view text);

 private:
  std::size_t gapLength() const { return gapEnd_ - gapStart_; }
  void moveGapTo(std::size_t pos);
  void reserveGap(std::size_t length);
  char32_t* prepare(std::size_t length);

  std::unique_ptr<char32_t[]> data_;
  std::size_t capacity_ = 0;
  std::size_t gapStart_ = 0;
  std::size_t gapEnd_ = 0;
};

}  // namespace window
