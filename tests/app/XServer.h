// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "RunningProgram.h"

// A private X server (Xvfb) on a free display number, for tests that take the
// display away from a program under test: the server dies, or another client
// destroys the program's window or kills its connection. Throws
// std::runtime_error when it does not start; ends with the test.
class XServer {
 public:
  // Whether Xvfb is there to start.
  static bool Installed();

  XServer();
  ~XServer();  // ends the server unless Stop() did
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // ":N", for DISPLAY.
  const std::string& Display() const { return display_; }

  // Ends the server; every client's connection breaks.
  void Stop();

  // What another client does to the one mapped top-level window, once it is
  // mapped (within `limit`): destroy it, or kill the connection of the client
  // that made it, as xkill does.
  enum class Act { DestroyWindow, KillClient };
  void ToTheWindow(Act act, std::chrono::milliseconds limit) const;

  // The sizes of the icons the mapped top-level window offers (_NET_WM_ICON),
  // as "16x16" and so on, once it is mapped (within `limit`).
  std::vector<std::string> IconSizesOfTheWindow(std::chrono::milliseconds limit) const;

  // Whether the mapped top-level window shows what its program painted
  // within `limit`: more colours than the two of the root's weave that the
  // server leaves in a window with no background.
  bool WindowPainted(std::chrono::milliseconds limit) const;

 private:
  RunningProgram xvfb_;
  std::string display_;
};
