// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace serial {

// Sets the line of the tty `descriptor` to run at `speed` bits per second in
// both directions, a speed with no B constant included (14400, 56000,
// 256000), through the kernel's termios2, leaving every other setting as it
// is. 0, or the errno of the failure.
int SetCustomSpeed(int descriptor, unsigned speed);

}  // namespace serial
