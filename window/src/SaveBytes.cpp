// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SaveBytes.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

namespace window {
namespace {

// Writes everything or returns the system's reason. QFileDevice::write takes
// a short write (a disk that fills up halfway, the file-size limit) for
// success and leaves the error text at "Unknown error"; only a write that
// fails from its first byte gets the reason.
std::optional<QString> WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), SSIZE_MAX));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return qt_error_string(errno);
    if (wrote == 0) return qt_error_string(ENOSPC);  // not for a file, but it must not loop
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return std::nullopt;
}

// QSaveFile renames its temporary file over the target, which would turn a
// device, a FIFO or a socket into a regular file. What the name leads to,
// through any symlinks; nothing when it is a regular file or nothing yet.
std::optional<QString> SpecialFileKind(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode)) return std::nullopt;
  if (S_ISCHR(status.st_mode)) return QStringLiteral("a character device");
  if (S_ISBLK(status.st_mode)) return QStringLiteral("a block device");
  if (S_ISFIFO(status.st_mode)) return QStringLiteral("a FIFO");
  if (S_ISSOCK(status.st_mode)) return QStringLiteral("a socket");
  if (S_ISDIR(status.st_mode)) return QStringLiteral("a folder");
  return QStringLiteral("a special file");
}

}  // namespace

std::optional<QString> SaveBytes(const QString& path, std::string_view bytes) {
  if (const auto kind = SpecialFileKind(path)) {
    return QStringLiteral("It is %1, not a regular file, and is left as it is: choose a file name.").arg(*kind);
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
  if (auto reason = WriteAll(file.handle(), bytes)) {
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

}  // namespace window
