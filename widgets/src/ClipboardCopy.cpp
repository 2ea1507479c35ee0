// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardCopy.h"

#include <new>

namespace window {

// Turns a std::bad_alloc from `put` into the user's message, which holds only if `put` renders
// everything before touching the clipboard; other exceptions pass through.
QString CopyToClipboard(std::size_t characters, const std::function<void()>& put) {
  try {
    put();
    return {};
  } catch (const std::bad_alloc&) {
    return QStringLiteral(
               "There is not enough memory to copy these %1 characters, so nothing was copied. "
               "The clipboard holds what it held before.")
        .arg(characters);
  }
}

}  // namespace window
