// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace serial {

enum class Parity { kNone, kEven, kOdd, kMark, kSpace };
enum class StopBits { kOne, kOneAndHalf, kTwo };

// The line settings a settings text stands for.
struct LineSettings {
  int speed = 9600;  // bits per second
  Parity parity = Parity::kNone;
  int data_bits = 8;  // 4 to 8
  StopBits stop_bits = StopBits::kOne;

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

}  // namespace serial
