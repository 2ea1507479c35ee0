// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceOptions.h"

#include <charconv>
#include <string_view>

namespace virtual_device {
namespace {

std::optional<int> PositiveInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that is no digit, so "10ms" fails the end check; a number
  // too big for int sets the error, and "0" and "-5" fail the last test.
  if (error != std::errc{} || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Options> ParseOptions(std::span<char* const> args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--quiet") {
      options.quiet = true;
      continue;
    }
    if ((arg != "--link" && arg != "--interval-ms") || i + 1 == args.size()) return std::nullopt;
    // Takes the next argument as it stands, even one starting with dashes. A repeated option
    // overwrites the earlier value.
    const std::string_view value = args[++i];
    if (arg == "--link") {
      options.linkPath = value;
    } else if (const auto ms = PositiveInt(value)) {
      options.intervalMs = *ms;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace virtual_device
