// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputQueue.h"

#include <unistd.h>

#include <cerrno>

namespace serial {

int OutputQueue::Send(int descriptor, std::string_view bytes) {
  pending_.append(bytes);
  return Flush(descriptor);
}

int OutputQueue::Flush(int descriptor) {
  while (!empty()) {
    const ssize_t wrote = ::write(descriptor, pending_.data() + sent_, pending_.size() - sent_);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (wrote < 0) return errno;
    sent_ += static_cast<std::size_t>(wrote);
  }
  // What was written is dropped once it is most of the buffer, so that a
  // long queue is not moved for every piece the line takes.
  if (sent_ == pending_.size() || sent_ > pending_.size() / 2) {
    pending_.erase(0, sent_);
    sent_ = 0;
  }
  return 0;
}

}  // namespace serial
