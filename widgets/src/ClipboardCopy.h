// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <functional>

namespace window {

// Runs `put`, which puts a text of `characters` characters on the clipboard.
// When memory runs out on the way (a copy of 200 MB received in the ASCII
// view needs about 580 MB), nothing has reached the clipboard, which keeps
// what it held. Returns the reason to tell the user then, an empty text when
// the copy was made.
QString CopyToClipboard(std::size_t characters, const std::function<void()>& put);

}  // namespace window
