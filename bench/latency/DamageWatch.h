// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace latency {

using Clock = std::chrono::steady_clock;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool intersects(const Rect& other) const {
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
  }
  Rect united(const Rect& other) const;
};

// One drawing into the window, as the X server reported it, stamped when this
// process read the report.
struct Damage {
  Clock::time_point at;
  Rect area;  // window coordinates
};

// The X server's damage reports for the windows watched: every drawing into
// them, by whichever client drew. The clock is this process's, which also
// writes the bytes and sends the keys, so a latency is one clock's
// difference and includes the server's report.
class DamageWatch {
 public:
  DamageWatch();  // on $DISPLAY; throws std::runtime_error
  ~DamageWatch();
  DamageWatch(const DamageWatch&) = delete;
  DamageWatch& operator=(const DamageWatch&) = delete;

  void watch(xcb_window_t window);
  // The reports for `window` that come until `until`.
  std::vector<Damage> collect(xcb_window_t window, Clock::time_point until);
  // Waits up to `timeout` for the first report for `window` in `area` (any
  // area when empty), dropping others; false when none came.
  bool waitFor(xcb_window_t window, const Rect& area, Clock::duration timeout, Damage& first);
  // Drops every report that has come.
  void drain();

  // A key press and release through XTEST, to whichever window has the focus.
  void typeKey(std::uint8_t keycode);
  std::uint8_t keycodeOf(std::uint32_t keysym);
  void focus(xcb_window_t window);

 private:
  bool next(Clock::time_point until, xcb_window_t& window, Damage& damage);
  void takeKeyboard();

  xcb_connection_t* connection_ = nullptr;
  std::uint8_t damageEvent_ = 0;
  std::vector<std::uint32_t> damages_;
};

}  // namespace latency
