// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace terminal {

enum class Parity { kNone, kEven, kOdd, kMark, kSpace };
enum class StopBits { kOne, kOneAndHalf, kTwo };

// The line settings a settings text stands for.
struct LineSettings {
  int speed = 9600;  // bits per second
  Parity parity = Parity::kNone;
  int dataBits = 8;  // 4 to 8
  StopBits stopBits = StopBits::kOne;

  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// Either the settings, or in `error` why the text does not stand for any.
struct ParsedSettings {
  std::optional<LineSettings> settings;
  std::string error;
};

// Reads "speed,parity,data bits,stop bits". Spaces around a field are
// ignored and the parity letter may be of either case, so texts a merge kept
// from an earlier report still read:
//   ParseSettings(" 19200 , e ,7,2") -> {19200, kEven, 7, kTwo}
//   ParseSettings("9600,X,8,1").error -> the parity "X" is not one of E, M, N, O, S
// The error text names the field at fault and is meant to follow a colon.
ParsedSettings ParseSettings(std::string_view text);

// What an open carries out: the settings of the text, or in `error` why
// there are none, because the text does not read or this system cannot run
// it. Linux's serial drivers accept 4 data bits and 1.5 stop bits, then
// quietly run 8 data bits and 1 stop bit: those are refused
// instead of running something else than asked. Every implementation of the
// component opens through this.
//   SettingsToOpen("9600,N,4,1").error
//     -> "4 data bits cannot be set on this system (the line would run 8)"
ParsedSettings SettingsToOpen(std::string_view text);

}  // namespace terminal
