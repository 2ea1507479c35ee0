// SPDX-License-Identifier: GPL-3.0-or-later
#include "pty/Pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

// glibc has no termios2, which TCGETS2 fills: the kernel's own layout.
// The size check below catches an architecture where it differs.
struct termios2 {
  tcflag_t c_iflag;
  tcflag_t c_oflag;
  tcflag_t c_cflag;
  tcflag_t c_lflag;
  cc_t c_line;
  cc_t c_cc[19];
  speed_t c_ispeed;
  speed_t c_ospeed;
};
// The request number of TCGETS2 carries the size of the struct the kernel fills, so a layout of
// another size stops the build.
static_assert(_IOC_SIZE(TCGETS2) == sizeof(termios2));

namespace pty {
namespace {

// The default argument is evaluated at each call, so it picks up the errno of the call that just
// failed; pass `error` where the failure leaves no errno, as a timeout does.
[[noreturn]] void Fail(const std::string& what, int error = errno) {
  throw std::system_error(error, std::generic_category(), "pty: " + what);
}

void CloseOnExec(int fd) {
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) Fail("fcntl");
}

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as no limit. Part milliseconds are cut
// off: 0.4 ms left counts as 0.
std::chrono::milliseconds Left(Clock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

}  // namespace

// The line's settings live as long as the master, so the raw line set here
// holds for every later client even when the slave is left to them.
Pty::Pty(Slave slave) {
  termios raw{};
  cfmakeraw(&raw);
  char name[256] = {};
  if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) Fail("openpty");
  // A constructor that throws gets no destructor call, so both descriptors are closed here.
  try {
    slavePath_ = name;
    CloseOnExec(master_);
    CloseOnExec(slave_);
    // Only the master becomes non-blocking; reads on the held slave still wait, which DrainSlave
    // needs.
    if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) Fail("fcntl");
  } catch (...) {
    close(master_);
    close(slave_);
    throw;
  }
  if (slave == Slave::LeftToClients) {
    close(slave_);
    // With -1 here the calls that need a held slave throw with EBADF.
    slave_ = -1;
  }
}

Pty::~Pty() {
  HangUp();
  if (slave_ >= 0) close(slave_);
}

void Pty::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    // Each wait has its own five seconds, so the limit is on a stalled line and not on the whole
    // write.
    if (!WaitFor(POLLOUT, std::chrono::seconds(5))) Fail("write", ETIMEDOUT);
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno != EAGAIN && errno != EINTR) Fail("write");
    // A write may take only part: if 4 of 10 bytes go, the loop waits again with the other 6.
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::size_t Pty::WriteSome(std::string_view bytes, std::chrono::milliseconds wait) {
  // One wait and at most one write, so 0 means the line took nothing in time.
  if (!WaitFor(POLLOUT, wait)) return 0;
  const ssize_t written = write(master_, bytes.data(), bytes.size());
  if (written < 0 && errno != EAGAIN && errno != EINTR) Fail("write");
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}

std::string Pty::ReadAvailable(std::chrono::milliseconds wait) {
  std::string bytes;
  if (!WaitFor(POLLIN, wait)) return bytes;
  char buffer[4096];
  // Reading until nothing is left ends only because the master is non-blocking.
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return bytes;  // EAGAIN: all read; EIO: the slave side is closed
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

std::string Pty::ReadExactly(std::size_t count, std::chrono::milliseconds timeout) {
  // One deadline spans all the waits, however many pieces the bytes come in.
  const auto deadline = Clock::now() + timeout;
  std::string bytes;
  while (bytes.size() < count) {
    const std::string more = ReadAvailable(Left(deadline));
    if (more.empty() && Left(deadline).count() == 0) break;
    // A piece is kept whole, so the result can exceed `count`: asked for 4, "ab" then "cdef" gives
    // 6 bytes.
    bytes += more;
  }
  return bytes;
}

void Pty::DiscardUnreadOutput() const {
  const int fd = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;  // a new client holds the line exclusively: nothing old is left to drop
  tcflush(fd, TCIFLUSH);
  close(fd);
}

void Pty::HangUp() {
  if (master_ < 0) return;
  close(master_);
  // Makes a second call, or the destructor's, do nothing; poll ignores a negative descriptor, so
  // later waits just time out.
  master_ = -1;
}

unsigned Pty::LineSpeed() const {
  termios2 line{};
  if (ioctl(slave_, TCGETS2, &line) != 0) Fail("TCGETS2");
  return line.c_ospeed;
}

unsigned Pty::InputSpeed() const {
  termios2 line{};
  if (ioctl(slave_, TCGETS2, &line) != 0) Fail("TCGETS2");
  return line.c_ispeed;
}

int Pty::StopBits() const {
  termios line{};
  if (tcgetattr(slave_, &line) != 0) Fail("tcgetattr");
  return (line.c_cflag & CSTOPB) != 0 ? 2 : 1;
}

bool Pty::Exclusive() const {
  int exclusive = 0;
  if (ioctl(slave_, TIOCGEXCL, &exclusive) != 0) Fail("TIOCGEXCL");
  return exclusive != 0;
}

bool Pty::WaitFor(short events, std::chrono::milliseconds timeout) const {
  pollfd entry{master_, events, 0};
  int ready;
  do {
    ready = poll(&entry, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) Fail("poll");
  // A hang-up or error counts as ready too, though not asked for; the read or write that follows
  // finds out.
  return ready > 0;
}

void Pty::DrainSlave(std::size_t count) {
  char buffer[64 * 1024];
  while (count > 0) {
    const ssize_t got = read(slave_, buffer, sizeof buffer);
    if (got < 0 && errno != EINTR) Fail("read");
    if (got == 0) Fail("the master closed early", EIO);
    // A read can bring more than is still wanted; the min stops the unsigned count from wrapping
    // below zero.
    if (got > 0) count -= std::min(count, static_cast<std::size_t>(got));
  }
}

}  // namespace pty
