// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's own termios headers, which clash with glibc's <termios.h>:
// nothing else is included here.
#include "CustomSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace serial {

int SetCustomSpeed(int descriptor, unsigned speed) {
  termios2 line{};
  if (::ioctl(descriptor, TCGETS2, &line) != 0) return errno;
  line.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  line.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  line.c_ispeed = speed;
  line.c_ospeed = speed;
  // TCSETS2, not TCSETSF2: what the line holds for us stays.
  if (::ioctl(descriptor, TCSETS2, &line) != 0) return errno;
  return 0;
}

}  // namespace serial
