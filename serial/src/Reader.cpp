// SPDX-License-Identifier: GPL-3.0-or-later
#include "Reader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

namespace serial {
namespace {

int MakeEventFd() {
  const int descriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (descriptor < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  return descriptor;
}

void Signal(int eventFd) {
  const std::uint64_t one = 1;
  // Only a full counter fails, and a full counter is already readable.
  [[maybe_unused]] const ssize_t wrote = ::write(eventFd, &one, sizeof one);
}

void Drain(int eventFd) {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = ::read(eventFd, &count, sizeof count);
}

}  // namespace

// Four times what is delivered at once: the thread reads on while the owner
// delivers.
Reader::Reader(int descriptor, pacing::Rate rate, std::size_t holdLimit, pacing::Clock clock)
    : descriptor_(descriptor), holdLimit_(holdLimit), capacity_(4 * holdLimit), clock_(std::move(clock)), pace_(rate) {
  buffer_ = std::make_unique<char[]>(capacity_);
  wake_ = MakeEventFd();
  try {
    notice_ = MakeEventFd();
    thread_ = std::thread([this] { Run(); });
  } catch (...) {
    if (notice_ >= 0) ::close(notice_);
    ::close(wake_);
    throw;
  }
}

Reader::~Reader() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  Wake();
  thread_.join();
  ::close(notice_);
  ::close(wake_);
}

bool Reader::TakeNotice() {
  Drain(notice_);
  const std::lock_guard lock(mutex_);
  noticed_ = false;
  return lost_;
}

std::size_t Reader::Waiting() const {
  const std::lock_guard lock(mutex_);
  return held_;
}

std::string Reader::Take() {
  const std::lock_guard lock(mutex_);
  std::string bytes(buffer_.get(), held_);
  const bool wasFull = held_ == capacity_;
  held_ = 0;
  if (wasFull) Wake();
  return bytes;
}

void Reader::Pause() {
  const std::lock_guard lock(mutex_);
  paused_ = true;
}

void Reader::Resume() {
  {
    const std::lock_guard lock(mutex_);
    paused_ = false;
  }
  Wake();
}

void Reader::Wake() const { Signal(wake_); }

// The lock is let go only around the wait, so that every read happens under
// it: Take, Pause and the owner's own reads never overlap one. The wait ends
// at the pace's deadline to the microsecond: a poll's milliseconds would add
// up to one to a burst's last bytes.
void Reader::Run() noexcept {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const bool reading = !paused_ && !lost_ && held_ < capacity_;
    timespec wait{};
    const bool waiting = reading && pace_.deadline();
    if (waiting) {
      using namespace std::chrono;
      const auto left =
          std::clamp<pacing::Duration>(*pace_.deadline() - clock_(), pacing::Duration::zero(), minutes(1));
      const auto whole = duration_cast<seconds>(left);
      wait.tv_sec = static_cast<time_t>(whole.count());
      wait.tv_nsec = static_cast<long>(duration_cast<nanoseconds>(left - whole).count());
    }
    lock.unlock();
    pollfd watched[2] = {{wake_, POLLIN, 0}, {reading ? descriptor_ : -1, POLLIN, 0}};
    const int ready = ::ppoll(watched, 2, waiting ? &wait : nullptr, nullptr);
    lock.lock();
    if ((watched[0].revents & POLLIN) != 0) Drain(wake_);
    if (stopping_ || paused_ || !reading) continue;
    if (watched[1].revents != 0) {
      ReadOnce(watched[1].revents);
    } else if (ready == 0 && pace_.deadline()) {
      Notify();
    }
  }
}

// A read that fails, or finds the end of the line where the poll saw
// something, is the line's loss; a read with nothing to give yet is not,
// unless the poll said the line had hung up or failed, which would have the
// thread spin.
void Reader::ReadOnce(short revents) {
  const ssize_t got = ::read(descriptor_, buffer_.get() + held_, capacity_ - held_);
  const bool nothingYet = got < 0 && (errno == EAGAIN || errno == EINTR);
  if (nothingYet && (revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) return;
  if (got <= 0) {
    lost_ = true;  // the thread reads no more
    Notify();
    return;
  }
  held_ += static_cast<std::size_t>(got);
  // Every read is a request, a flood's too: the next read after a flood is
  // no reply after quiet.
  const bool due = pace_.request(clock_()) == pacing::Pace::Step::kRun;
  if (due || held_ >= holdLimit_) Notify();
}

void Reader::Notify() {
  pace_.ran(clock_());
  if (noticed_) return;
  noticed_ = true;
  Signal(notice_);
}

}  // namespace serial
