// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceLoop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace virtual_device {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Echo stops reading once this much waits for the client, so a client that writes but
// never reads is throttled instead of growing our memory.
constexpr std::size_t kMaxPending = std::size_t{64} * 1024;
// With no client the master reports a hang-up at once on every poll; sleep this long
// between looks so the device idles instead of spinning.
constexpr auto kIdleWait = 50ms;

timespec ToTimespec(Clock::duration d) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(d, Clock::duration::zero()));
  return {static_cast<time_t>(ns.count() / 1'000'000'000), static_cast<long>(ns.count() % 1'000'000'000)};
}

class Device {
 public:
  Device(const pty::Pty& line, const Options& options)
      : line_(line), options_(options), nextTick_(Clock::now() + interval()) {}

  // Waits for the line, the next tick or a signal, then does what is due.
  void step(const sigset_t& waitMask) {
    if (!options_.quiet && Clock::now() >= nextTick_) tick();
    pollfd poll{line_.MasterFd(), events(), 0};
    const timespec timeout = ToTimespec(nextTick_ - Clock::now());
    if (::ppoll(&poll, 1, options_.quiet ? nullptr : &timeout, &waitMask) < 0) return;  // a signal
    if ((poll.revents & POLLHUP) != 0) {
      hangUp(waitMask);
      return;
    }
    // Without a client the hang-up shows at once, so even a timeout tells one is there.
    clientPresent_ = true;
    if ((poll.revents & POLLIN) != 0) echo();
    flush();
  }

 private:
  Clock::duration interval() const { return std::chrono::milliseconds(options_.intervalMs); }

  short events() const {
    short wanted = pending_.size() < kMaxPending ? POLLIN : 0;
    if (!pending_.empty()) wanted |= POLLOUT;
    return wanted;
  }

  // A tick is sent whole or not at all: only onto an empty queue, so a client that does
  // not read loses ticks, never parts of them.
  void tick() {
    ++ticks_;
    if (clientPresent_ && pending_.empty()) pending_ = TickLine(ticks_);
    nextTick_ = std::max(nextTick_ + interval(), Clock::now());
  }

  void echo() {
    char buffer[4096];
    while (pending_.size() < kMaxPending) {
      const ssize_t n = ::read(line_.MasterFd(), buffer, sizeof buffer);
      if (n <= 0) return;
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  void flush() {
    while (!pending_.empty()) {
      const ssize_t n = ::write(line_.MasterFd(), pending_.data(), pending_.size());
      if (n <= 0) return;
      pending_.erase(0, static_cast<std::size_t>(n));
    }
  }

  // The last client closed the device: what it sent last and what we owed it go nowhere,
  // as on a real line with nobody at the other end. Only once, when it leaves: a client
  // that opens the device between the hang-up's report and a drain here would lose the
  // first bytes it sends.
  void hangUp(const sigset_t& waitMask) {
    if (clientPresent_) {
      char buffer[4096];
      while (::read(line_.MasterFd(), buffer, sizeof buffer) > 0) {
      }
      line_.DiscardUnreadOutput();
    }
    pending_.clear();
    clientPresent_ = false;
    const timespec idle = ToTimespec(kIdleWait);
    ::ppoll(nullptr, 0, &idle, &waitMask);
  }

  const pty::Pty& line_;
  const Options& options_;
  std::string pending_;  // bytes owed to the client, oldest first
  bool clientPresent_ = false;
  unsigned ticks_ = 0;
  Clock::time_point nextTick_;
};

}  // namespace

std::string TickLine(unsigned number) {
  using namespace std::string_literals;
  return "tick "s + std::to_string(number) + "\t\0\xE9\r\n"s;
}

void RunDevice(const pty::Pty& line, const Options& options, const volatile std::sig_atomic_t& stop,
               const sigset_t& waitMask) {
  Device device(line, options);
  while (stop == 0) device.step(waitMask);
}

}  // namespace virtual_device
