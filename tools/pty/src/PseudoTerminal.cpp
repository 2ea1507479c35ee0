// SPDX-License-Identifier: GPL-3.0-or-later
#include "pty/PseudoTerminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace pty {
namespace {

[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

int OpenDeviceSide(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }

// The termios of a pseudo-terminal live as long as its master, so setting them once
// through a short-lived device-side descriptor holds for every later client.
void MakeLineRaw(const std::string& path) {
  const int fd = OpenDeviceSide(path);
  if (fd < 0) ThrowErrno("cannot open the device side");
  termios settings{};
  int result = ::tcgetattr(fd, &settings);
  if (result == 0) {
    ::cfmakeraw(&settings);
    result = ::tcsetattr(fd, TCSANOW, &settings);
  }
  const int savedErrno = errno;
  ::close(fd);
  errno = savedErrno;
  if (result != 0) ThrowErrno("cannot make the line raw");
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) ThrowErrno("cannot open a pseudo-terminal");
  try {
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) ThrowErrno("cannot unlock the pseudo-terminal");
    const char* name = ::ptsname(master_);
    if (name == nullptr) ThrowErrno("cannot name the pseudo-terminal");
    devicePath_ = name;
    MakeLineRaw(devicePath_);
  } catch (...) {
    ::close(master_);
    throw;
  }
}

PseudoTerminal::~PseudoTerminal() { ::close(master_); }

void PseudoTerminal::discardUnreadOutput() const {
  const int fd = OpenDeviceSide(devicePath_);
  if (fd < 0) return;  // a new client holds the line exclusively: nothing old is left to drop
  ::tcflush(fd, TCIFLUSH);
  ::close(fd);
}

}  // namespace pty
