// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardOffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace widgets {
namespace {

// The pipes being written to, by the descriptors this holds.
std::set<int>& Writing() {
  static std::set<int> descriptors;
  return descriptors;
}

// Writes `bytes` into the pipe `fd` (non-blocking, its own) as it takes them,
// then closes it and goes; a target that closes its end ends it too. One the
// target still keeps waiting when the program ends goes with the application.
class PipeWriter : public QObject {
 public:
  PipeWriter(int fd, QByteArray bytes)
      : QObject(QCoreApplication::instance()),
        fd_(fd),
        bytes_(std::move(bytes)),
        notifier_(fd, QSocketNotifier::Write) {
    Writing().insert(fd_);
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { writeSome(); });
  }
  ~PipeWriter() override {
    Writing().erase(fd_);
    ::close(fd_);
  }
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

 private:
  void writeSome() {
    const ssize_t written = ::write(fd_, bytes_.constData() + done_, static_cast<std::size_t>(bytes_.size() - done_));
    if (written > 0) done_ += written;
    if (done_ < bytes_.size() && (written > 0 || errno == EAGAIN || errno == EINTR)) return;
    notifier_.setEnabled(false);
    deleteLater();
  }

  int fd_;
  QByteArray bytes_;
  qsizetype done_ = 0;
  QSocketNotifier notifier_;
};

// The pipe Qt is about to write the offer into: the one descriptor, past the
// standard ones, of a pipe open for writing only, closed on exec, whose
// reading end is not in this process, and not already being written to. Qt's
// Wayland client has just received it from the compositor (libwayland takes
// every received descriptor close-on-exec); a pipe the process was started
// with is not close-on-exec, and the pipes Qt and its libraries wake their
// threads with have both ends here. kTaken when the pipe is one this has
// taken over already (Qt asks again, under another name of the format, when
// handed nothing); kNone when there is not exactly one such descriptor: then
// Qt writes as it would have.
constexpr int kNone = -1;
constexpr int kTaken = -2;
int PipeBeingOffered() {
  std::map<ino_t, int> endsOfPipe;
  std::set<ino_t> taken;
  std::vector<std::pair<int, ino_t>> writingOnly;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int fd = std::atoi(name.c_str());
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) continue;
    ++endsOfPipe[status.st_ino];
    if (Writing().contains(fd)) taken.insert(status.st_ino);
    const int flags = ::fcntl(fd, F_GETFL);
    const int descriptorFlags = ::fcntl(fd, F_GETFD);
    if (fd > STDERR_FILENO && !Writing().contains(fd) && flags >= 0 && (flags & O_ACCMODE) == O_WRONLY &&
        descriptorFlags >= 0 && (descriptorFlags & FD_CLOEXEC)) {
      writingOnly.emplace_back(fd, status.st_ino);
    }
  }
  int found = kNone;
  for (const auto& [fd, pipe] : writingOnly) {
    const int ends = endsOfPipe[pipe];
    if (ends == 2 && taken.contains(pipe)) return kTaken;
    if (ends != 1) continue;
    if (found != kNone) return kNone;
    found = fd;
  }
  return found;
}

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

const QString kText = QStringLiteral("text/plain");

}  // namespace

ClipboardOffer::ClipboardOffer(QByteArray text) : copied_(std::move(text)), onWayland_(OnWayland()) {}

ClipboardOffer::ClipboardOffer(Line line, std::size_t from, std::size_t to)
    : line_(std::move(line)), from_(from), to_(to), generation_(line_.generation()), onWayland_(OnWayland()) {}

bool ClipboardOffer::current() const { return !line_.render || line_.generation() == generation_; }

void ClipboardOffer::setRange(std::size_t from, std::size_t to) {
  from_ = from;
  to_ = to;
}

QStringList ClipboardOffer::formats() const { return {kText}; }

bool ClipboardOffer::hasFormat(const QString& mimeType) const { return mimeType == kText; }

// A render that finds no memory gives nothing, as the program that asked
// waits for an answer now.
QByteArray ClipboardOffer::text() const {
  if (!line_.render) return copied_;
  if (!current()) return {};
  try {
    return line_.render(from_, to_);
  } catch (const std::bad_alloc&) {
    if (!std::exchange(failureTold_, true)) line_.renderFailed(to_ - from_);
    return {};
  }
}

// Every name of the text format ("text/plain;charset=utf-8" too) gets the
// UTF-8 bytes; QMimeData turns them into a QString where that is asked for.
QVariant ClipboardOffer::retrieveData(const QString& mimeType, QMetaType type) const {
  if (!mimeType.startsWith(kText)) return {};
  const int target = onWayland_ ? PipeBeingOffered() : kNone;
  if (target == kTaken) return QVariant(type);
  QByteArray bytes = text();
  if (target == kNone) return bytes;
  const int own = ::fcntl(target, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return bytes;
  // The flag belongs to the pipe, which Qt's descriptor shares; Qt, handed
  // nothing, writes nothing to it.
  ::fcntl(own, F_SETFL, ::fcntl(own, F_GETFL) | O_NONBLOCK);
  new PipeWriter(own, std::move(bytes));
  return QVariant(type);
}

}  // namespace widgets
