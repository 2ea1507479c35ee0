// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>

#include <csignal>
#include <string>

#include "DeviceOptions.h"
#include "pty/Pty.h"

namespace virtual_device {

// The line sent once per interval, e.g. "tick 7\t\0\xE9\r\n": printable text, a tab, a zero
// byte, a byte above 127 and CR LF, so a terminal shows all its escapes at once.
std::string TickLine(unsigned number);

// Acts as the device on `line` until `stop` is set: echoes every byte back unchanged and,
// unless quiet, sends a tick line per interval while a client has the device open. Never
// blocks on a write: ticks are dropped while the client does not read, and echo waits.
// The caller blocks its stop signals; the loop unblocks them only while waiting, through
// `waitMask`, so a signal cannot slip in between checking `stop` and going to sleep.
void RunDevice(const pty::Pty& line, const Options& options, const volatile std::sig_atomic_t& stop,
               const sigset_t& waitMask);

}  // namespace virtual_device
