// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace widgets {

// Printable ASCII in an order that repeats only every 95 characters, so that
// a copy from the wrong offset cannot compare equal. Without the backslash,
// so that in the ASCII view the bytes are their own text.
inline std::string Printable(std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) {
    const char c = static_cast<char>(' ' + (i * 7) % 95);
    text[i] = c == '\\' ? '/' : c;
  }
  return text;
}

}  // namespace widgets
