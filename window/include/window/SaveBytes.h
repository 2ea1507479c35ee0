// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <string_view>

namespace window {

// Writes bytes to the file at path atomically: into a temporary file in the
// same folder, renamed over path once everything is on disk, so a failure
// leaves neither a partial file nor the temporary behind and an existing file
// untouched. A path that leads to anything but a regular file (a device, a
// FIFO, a socket, a folder) is refused and left as it is. Returns nothing
// once the bytes are saved, and the reason, for the user, when they are not.
[[nodiscard]] std::optional<QString> SaveBytes(const QString& path, std::string_view bytes);

}  // namespace window
