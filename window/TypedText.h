#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace window {

// The bytes a window text stands for: one byte per character through Latin-1
// (U+0000 to U+00FF); a character beyond U+00FF becomes its UTF-8 bytes, so
// nothing typed or pasted is silently replaced. "é" gives E9, "€" E2 82 AC.
std::string BytesOfText(const QString& text);

// The window text of an 8-bit string, one character per byte (Latin-1).
QString TextOfBytes(std::string_view bytes);

}  // namespace window
