/*
 * Opens a raw pty pair, feeds bytes into the master and, on request, empties the slave. Only the
 * master is non-blocking: WriteAll waits in poll and writes what fits, while Drain waits in read
 * itself. System errors go through Fail, which adds errno's text.
 */
#include "bench/rx/StreamPty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace rx {
namespace {

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string("pty: ") + what + ": " + std::strerror(errno));
}

}  // namespace

StreamPty::StreamPty() {
  termios raw{};
  cfmakeraw(&raw);
  char name[256] = {};
  if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) Fail("openpty");
  slave_path_ = name;
  if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) Fail("fcntl");
}

StreamPty::~StreamPty() {
  close(master_);
  close(slave_);
}

void StreamPty::WriteAll(std::string_view bytes, int patience) const {
  while (!bytes.empty()) {
    pollfd entry{master_, POLLOUT, 0};
    // The timeout starts anew on each pass, so `patience` limits one stall, not the whole
    // transfer.
    const int ready = poll(&entry, 1, patience * 1000);
    if (ready < 0 && errno != EINTR) Fail("poll");
    if (ready == 0) throw std::runtime_error("pty: the reader stopped taking bytes");
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno != EAGAIN && errno != EINTR) Fail("write");
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void StreamPty::Drain(std::size_t count) const {
  std::vector<char> buffer(64 * 1024);
  while (count > 0) {
    const ssize_t got = read(slave_, buffer.data(), buffer.size());
    if (got < 0 && errno != EINTR) Fail("read");
    if (got == 0) throw std::runtime_error("pty: the master closed early");
    // A read may return more than is still wanted; std::min stops `count` at 0 instead of
    // wrapping.
    if (got > 0) count -= std::min(count, static_cast<std::size_t>(got));
  }
}

}  // namespace rx
