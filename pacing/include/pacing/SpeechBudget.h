// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

#include "pacing/Clock.h"

namespace pacing {

// How much of a stream of text is worth handing to a screen reader to speak.
// Speech runs at about 15 characters a second (a synthesizer's default rate,
// 175 words a minute); anything faster only queues up behind it. So what
// comes after a quiet spell is spoken up to kBurst characters (two lines of
// a terminal's width: a device's reply, whole), and a stream goes on being
// spoken at kPerSecond characters a second, as fast as it can be heard. A
// stream that outruns that is a flood: the characters that still fit are
// spoken, then nothing until the line has been quiet for kQuiet.
class SpeechBudget {
 public:
  static constexpr std::size_t kBurst = 160;
  static constexpr std::size_t kPerSecond = 15;
  static constexpr Duration kQuiet = std::chrono::seconds(1);

  // How many of `count` characters arriving at `now` to speak, the last that many of them (the newest), maybe
  // none; nothing at all (nullopt) while a flood goes on, when the arrival is
  // not worth telling a screen reader of in any way.
  std::optional<std::size_t> take(std::size_t count, Time now);

 private:
  double left_ = kBurst;  // characters that may be spoken at once
  bool flooded_ = false;
  bool started_ = false;
  Time last_{};  // when the last characters came
};

}  // namespace pacing
