// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency/DamageWatch.h"

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace latency {

Rect Rect::united(const Rect& other) const {
  if (width == 0 || height == 0) return other;
  const int left = std::min(x, other.x), top = std::min(y, other.y);
  const int right = std::max(x + width, other.x + other.width), bottom = std::max(y + height, other.y + other.height);
  return {left, top, right - left, bottom - top};
}

DamageWatch::DamageWatch() {
  connection_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection_) != 0) throw std::runtime_error("cannot reach the X server at $DISPLAY");
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_, &xcb_test_id);
  if (damage == nullptr || damage->present == 0) throw std::runtime_error("the X server has no DAMAGE extension");
  if (xtest == nullptr || xtest->present == 0) throw std::runtime_error("the X server has no XTEST extension");
  damageEvent_ = damage->first_event;
  std::free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
  takeKeyboard();
}

// The server's core keyboard follows the device that typed last. XTEST's is
// a device of its own, and its first key makes the server tell every client
// of a new keyboard, which Qt answers by fetching the whole keymap again (a
// score of round trips to the server): a cost of changing keyboards, not of
// a key. A user's keyboard is the one that typed last; the harness's is made
// so before any program starts, with a Shift that reaches no window.
void DamageWatch::takeKeyboard() {
  typeKey(keycodeOf(XKB_KEY_Shift_L));
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

DamageWatch::~DamageWatch() {
  for (const std::uint32_t damage : damages_) xcb_damage_destroy(connection_, damage);
  xcb_disconnect(connection_);
}

// Raw rectangles: one report per drawing, with no subtract to re-arm it.
void DamageWatch::watch(xcb_window_t window) {
  const xcb_damage_damage_t damage = xcb_generate_id(connection_);
  xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  damages_.push_back(damage);
  xcb_flush(connection_);
}

bool DamageWatch::next(Clock::time_point until, xcb_window_t& window, Damage& damage) {
  for (;;) {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(connection_), &std::free);
    if (!event) {
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
      // Waking at least once a millisecond keeps the stamp of a report that
      // came with others to the pass that read them.
      ::poll(&ready, 1, static_cast<int>(std::min<long long>(left / 1000 + 1, 1000)));
      if (xcb_connection_has_error(connection_) != 0) throw std::runtime_error("the X server went away");
      continue;
    }
    if ((event->response_type & 0x7F) != damageEvent_ + XCB_DAMAGE_NOTIFY) continue;
    const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event.get());
    window = notify->drawable;
    damage = {Clock::now(), {notify->area.x, notify->area.y, notify->area.width, notify->area.height}};
    return true;
  }
}

std::vector<Damage> DamageWatch::collect(xcb_window_t window, Clock::time_point until) {
  std::vector<Damage> got;
  xcb_window_t from = 0;
  Damage damage;
  while (next(until, from, damage)) {
    if (from == window) got.push_back(damage);
  }
  return got;
}

bool DamageWatch::waitFor(xcb_window_t window, const Rect& area, Clock::duration timeout, Damage& first) {
  const Clock::time_point until = Clock::now() + timeout;
  xcb_window_t from = 0;
  while (next(until, from, first)) {
    if (from == window && (area.width == 0 || area.intersects(first.area))) return true;
  }
  return false;
}

void DamageWatch::drain() {
  xcb_window_t from = 0;
  Damage damage;
  while (next(Clock::now(), from, damage)) {
  }
}

void DamageWatch::typeKey(std::uint8_t keycode) {
  xcb_test_fake_input(connection_, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(connection_);
}

std::uint8_t DamageWatch::keycodeOf(std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
      xcb_get_keyboard_mapping_reply(connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count),
                                     nullptr),
      &std::free);
  if (!mapping) throw std::runtime_error("cannot read the keyboard mapping");
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int perKey = mapping->keysyms_per_keycode;
  for (int code = 0; code < count; ++code) {
    for (int i = 0; i < perKey; ++i) {
      if (keysyms[code * perKey + i] == keysym) return static_cast<std::uint8_t>(setup->min_keycode + code);
    }
  }
  throw std::runtime_error("no key gives the keysym wanted");
}

void DamageWatch::focus(xcb_window_t window) {
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

}  // namespace latency
