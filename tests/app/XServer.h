// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <string>

// An X server of the test's own (Xvfb on a free display), for what only a
// real window system shows: the offscreen platform allocates next to nothing
// to show a box, X11 about a megabyte. Stopped when dropped. display() is
// empty when Xvfb is not installed or did not start; reason() says why.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }  // ":N"
  const std::string& reason() const { return reason_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string reason_;
};
