// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/SettingsText.h"

#include "terminal/CommaFields.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

namespace terminal {
namespace {

// Digits only: from_chars alone would take a sign.
std::optional<int> ParsePositive(std::string_view text) {
  // An empty field has no value, and neither has one with a space, point or sign anywhere in it.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
  // The 64-bit value lets the range be checked before narrowing: 3000000000 parses but exceeds the
  // int maximum and is refused, while a number too long for 64 bits comes back as an error.
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || value <= 0 || value > std::numeric_limits<int>::max()) return {};
  return static_cast<int>(value);
}

std::optional<Parity> ParseParity(std::string_view text) {
  // Reading text[0] needs a character to be there; this also turns away whole words such as
  // "Even".
  if (text.size() != 1) return {};
  switch (text[0]) {
    case 'N':
    case 'n': return Parity::kNone;
    case 'E':
    case 'e': return Parity::kEven;
    case 'O':
    case 'o': return Parity::kOdd;
    case 'M':
    case 'm': return Parity::kMark;
    case 'S':
    case 's': return Parity::kSpace;
    default: return {};
  }
}

// Compared as text, not as numbers, so "2.0" and "01" give no value.
std::optional<StopBits> ParseStopBits(std::string_view text) {
  if (text == "1") return StopBits::kOne;
  if (text == "1.5") return StopBits::kOneAndHalf;
  if (text == "2") return StopBits::kTwo;
  return {};
}

// The empty settings mark the failure. Speed "abc" gives: the speed "abc" is not a whole number of
// bits per second above 0.
ParsedSettings Refuse(std::string_view what, std::string_view field, std::string_view expected) {
  return {{}, "the " + std::string(what) + " \"" + std::string(field) + "\" " + std::string(expected)};
}

}  // namespace

// Checks the fields from left to right and reports only the first bad one. "9600,n,8,1" becomes
// speed 9600, no parity, 8 data bits and one stop bit, with an empty error.
ParsedSettings ParseSettings(std::string_view text) {
  const auto fields = SplitCommaFields(text);
  if (fields.size() != 4) {
    return {{}, "four fields separated by commas are needed: speed, parity, data bits, stop bits"};
  }
  const auto speed = ParsePositive(fields[0]);
  if (!speed) return Refuse("speed", fields[0], "is not a whole number of bits per second above 0");
  const auto parity = ParseParity(fields[1]);
  if (!parity) return Refuse("parity", fields[1], "is not one of E, M, N, O, S");
  const auto dataBits = ParsePositive(fields[2]);
  // The test for a missing value must come first, as the comparisons dereference it.
  if (!dataBits || *dataBits < 4 || *dataBits > 8) {
    return Refuse("number of data bits", fields[2], "is not 4 to 8");
  }
  const auto stopBits = ParseStopBits(fields[3]);
  if (!stopBits) return Refuse("number of stop bits", fields[3], "is not 1, 1.5 or 2");
  return {LineSettings{*speed, *parity, *dataBits, *stopBits}, {}};
}

ParsedSettings SettingsToOpen(std::string_view text, const CannotCarryOut& cannot) {
  ParsedSettings parsed = ParseSettings(text);
  if (!parsed.settings) return parsed;
  std::string refusal = cannot(*parsed.settings);
  if (refusal.empty()) return parsed;
  return {{}, std::move(refusal)};
}

}  // namespace terminal
