// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency/Trials.h"

#include <chrono>
#include <string>
#include <thread>

namespace latency {
namespace {

using std::chrono::milliseconds;

constexpr auto kNoPixels = milliseconds(500);  // nothing after this long counts as never
constexpr std::size_t kReplyBytes = 2000;

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Sleeps first and drains after, so reports that came during the spell are dropped too and cannot
// pass for the next trial's.
void Quiet(DamageWatch& x, Clock::duration spell) {
  std::this_thread::sleep_for(spell);
  x.drain();
}

// Printable text the next trial has not shown yet, so that every byte draws.
std::string Text(std::size_t size, int trial) {
  std::string text(size, ' ');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i + static_cast<std::size_t>(trial)) % 26);
  return text;
}

}  // namespace

Trials ReplyAfterQuiet(DamageWatch& x, Target& target, int trials) {
  Trials got;
  for (int trial = 0; trial < trials; ++trial) {
    Quiet(x, std::chrono::seconds(1));
    // Stamped before the write, so the time the write takes is part of the latency.
    const Clock::time_point written = Clock::now();
    target.device->WriteAll(Text(10, trial));
    Damage first;
    got.push_back(x.waitFor(target.window, target.received, kNoPixels, first) ? MsBetween(written, first.at) : kNever);
  }
  return got;
}

Trials EndOfBurst(DamageWatch& x, Target& target, int pieces, int trials) {
  Trials got;
  for (int trial = 0; trial < trials; ++trial) {
    Quiet(x, milliseconds(300));
    const std::string reply = Text(kReplyBytes, trial);
    const Clock::time_point start = Clock::now();
    Clock::time_point last;
    std::size_t sent = 0;
    for (int k = 1; k <= pieces; ++k) {
      // Deadlines count from the start, so one late wake-up does not push back the pieces after
      // it.
      std::this_thread::sleep_until(start + milliseconds(10 * (k - 1)));
      // Cumulative ends spread the rounding and lose no byte: with 13 pieces the first two end at
      // 153 and 307, so they hold 153 and 154 bytes, and the last ends at exactly 2000.
      const std::size_t upTo = kReplyBytes * static_cast<std::size_t>(k) / static_cast<std::size_t>(pieces);
      last = Clock::now();
      target.device->WriteAll(std::string_view(reply).substr(sent, upTo - sent));
      sent = upTo;
    }
    double tail = kNever;
    for (const Damage& damage : x.collect(target.window, last + kNoPixels)) {
      if (damage.at >= last && (target.received.width == 0 || damage.area.intersects(target.received))) {
        // Each match overwrites the one before, which leaves the last drawing; with no match the
        // trial stays kNever.
        tail = MsBetween(last, damage.at);
      }
    }
    got.push_back(tail);
  }
  return got;
}

Trials TypedKey(DamageWatch& x, Target& target, int trials) {
  Trials got;
  x.focus(target.window);
  // A Latin-1 letter's keysym equals its character code, so 'x' can be passed as it is.
  const std::uint8_t key = x.keycodeOf('x');
  for (int trial = 0; trial < trials; ++trial) {
    Quiet(x, milliseconds(200));
    Damage blink;
    if (target.blinks && !x.waitFor(target.window, target.typed, std::chrono::seconds(2), blink)) {
      got.push_back(kNever);  // not even a blink: the line has no focus
      continue;
    }
    // Steps through 0, 2, ... 18 ms and starts over, so trial 13 waits 6 ms; ten trials cover each
    // offset once.
    std::this_thread::sleep_for(milliseconds(2 * (trial % 10)));
    x.drain();  // the rest of the blink's drawing
    // Taken after the drain, so neither the pause nor the blink counts towards the key.
    const Clock::time_point typed = Clock::now();
    x.typeKey(key);
    Damage shown;
    got.push_back(x.waitFor(target.window, target.typed, kNoPixels, shown) ? MsBetween(typed, shown.at) : kNever);
  }
  return got;
}

}  // namespace latency
