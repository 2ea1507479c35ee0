// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace window {

// The characters of a window text, one char32_t each: a surrogate pair is one
// character, and a lone surrogate (which no keyboard or clipboard should
// give) becomes U+FFFD. "é" gives U+00E9, "😀" U+1F600.
std::u32string CharsOf(QStringView text);

// The window text of characters (UTF-16).
QString TextOf(std::u32string_view chars);

}  // namespace window
