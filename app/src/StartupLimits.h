// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace app {

// Whether the process may open the descriptors the program needs: Qt, given
// fewer, does not fail but hangs (10-12 allowed, under X11: a blank box that
// no stop signal ends). Raises a lower soft limit where the hard one allows.
// When too few are left it says so on stderr and returns false.
bool EnoughDescriptors();

// While it lives, a fatal error of Qt's (no display to connect to, no
// platform plugin) ends the process with exit status 1 after its message,
// instead of aborting it with a core dump.
class FatalQtErrorsExit {
 public:
  FatalQtErrorsExit();
  ~FatalQtErrorsExit();
  FatalQtErrorsExit(const FatalQtErrorsExit&) = delete;
  FatalQtErrorsExit& operator=(const FatalQtErrorsExit&) = delete;
};

}  // namespace app
