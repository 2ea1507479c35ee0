#pragma once

#include <QString>
#include <string_view>

namespace window {

// The window text of an 8-bit string, one character per byte (Latin-1).
QString TextOfBytes(std::string_view bytes);

}  // namespace window
