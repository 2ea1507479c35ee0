/*
 * Converts raw bytes to Qt text.
 */
#include "window/TypedText.h"

namespace window {

QString TextOfBytes(std::string_view bytes) {
  // The explicit size keeps zero bytes from ending the text.
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace window
