// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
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

// Why a system's serial lines cannot carry out settings that read, in words
// meant to follow a colon, or "" when they can. The system's own layer says
// (the serial library's LineCannotCarryOut): which settings a line runs as
// asked is a question of the platform, not of the terminal.
using CannotCarryOut = std::function<std::string(const LineSettings&)>;

// What an open carries out: the settings of the text, or in `error` why
// there are none, because the text does not read or `cannot` refuses it,
// instead of the line running something else than asked. Every
// implementation of the component opens through this.
//   SettingsToOpen("9600,X,8,1", cannot).error
//     -> the parity "X" is not one of E, M, N, O, S
//   SettingsToOpen("9600,N,8,1.5", cannot).error
//     -> cannot({9600, Parity::kNone, 8, StopBits::kOneAndHalf})
ParsedSettings SettingsToOpen(std::string_view text, const CannotCarryOut& cannot);

}  // namespace terminal
