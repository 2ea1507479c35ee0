// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SaveBytes.h"

#include <unistd.h>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace window {
namespace {

// Writes everything or returns the system's reason. QFileDevice::write takes
// a short write (a disk that fills up halfway, the file-size limit) for
// success and leaves the error text at "Unknown error"; only a write that
// fails from its first byte gets the reason.
QString WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), SSIZE_MAX));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return qt_error_string(errno);
    if (wrote == 0) return qt_error_string(ENOSPC);  // not for a file, but it must not loop
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return {};
}

}  // namespace

QString SaveBytes(const QString& path, std::string_view bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
  if (const QString reason = WriteAll(file.handle(), bytes); !reason.isEmpty()) {
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace window
