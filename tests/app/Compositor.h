// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "RunningProgram.h"
#include "ScopedVariable.h"
#include "testkit/TempFolder.h"

// A private headless Wayland compositor, for tests that run the program as a
// native Wayland client: sway (with a seat, so that keys and the clipboard
// work, and decorations it draws itself) or weston (which leaves decorations
// to the program, as GNOME does). While it lives, every program the test starts is its client: it
// sets XDG_RUNTIME_DIR, WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland. Run as
// root, it runs sway as user 1000 in a user namespace of its own, as sway
// refuses root. Throws std::runtime_error when it does not start.
class Compositor {
 public:
  enum class Kind { Sway, Weston };

  // Whether sway, weston and the client tools (swaymsg, wtype, wl-paste, wl-copy) are there.
  static bool Installed();
  static const char* const kMissing;  // what to install when they are not

  explicit Compositor(Kind kind = Kind::Sway);
  ~Compositor();  // ends the compositor unless Stop() did
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Ends the compositor with `signal`; every client's connection breaks.
  void Stop(int signal);

  // What a client tool prints, run to its end (within 10 s).
  std::string Run(const std::vector<std::string>& command) const;
  // These three: sway only.
  // Asks the compositor to close the window of the process `pid`, as its close button would.
  void CloseWindowOf(pid_t pid) const;
  // The app_id of the window of process `pid` once it has the keyboard
  // focus (within `limit`); nothing if it never does.
  std::optional<std::string> FocusedAppIdOf(pid_t pid, std::chrono::milliseconds limit) const;

 private:
  std::string Log() const;  // what the compositor has written to its standard error

  testkit::TempFolder runtime_{"corvane-wayland"};
  std::optional<RunningProgram> sway_;
  std::optional<ScopedVariable> runtimeDir_;
  std::optional<ScopedVariable> socket_;
  const ScopedVariable platform_{"QT_QPA_PLATFORM", "wayland"};
  std::string ipc_;
};
