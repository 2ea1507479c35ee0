// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <concepts>
#include <cstddef>

namespace line {

// What the line engine and the walks of Scroll.h read: a text of size() characters, each one read by
// index. Reads come in short runs around a few points (the view, the caret),
// so a source that keeps the piece last read answers them cheaply; none is
// ever asked for more than a few thousand characters by one operation.
template <typename Text>
concept TextSource = requires(const Text& text, std::size_t i) {
  { text.size() } -> std::convertible_to<std::size_t>;
  { text[i] } -> std::convertible_to<char32_t>;
};

// Any TextSource, held by reference: the engine is compiled once for every
// source. The source must outlive it.
class TextRef {
 public:
  template <TextSource Text>
  explicit TextRef(const Text& text)
      : text_(&text),
        size_([](const void* t) -> std::size_t { return static_cast<const Text*>(t)->size(); }),
        at_([](const void* t, std::size_t i) -> char32_t { return (*static_cast<const Text*>(t))[i]; }) {}

  std::size_t size() const { return size_(text_); }
  char32_t operator[](std::size_t i) const { return at_(text_, i); }

 private:
  const void* text_;
  std::size_t (*size_)(const void*);
  char32_t (*at_)(const void*, std::size_t);
};

}  // namespace line
