// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Options.h"

#include <cstdlib>
#include <string_view>

namespace rx {
namespace {

constexpr double kMaxRuns = 1000;

// The whole of text as a positive number, or nothing.
std::optional<double> PositiveNumber(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value > 0)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name != "--mb" && name != "--runs") {
      error = "unknown argument " + std::string(name);
      return std::nullopt;
    }
    const bool runs = name == "--runs";
    const std::optional<double> value = i + 1 < argc ? PositiveNumber(argv[++i]) : std::nullopt;
    if (!value || (runs && (*value > kMaxRuns || *value != static_cast<int>(*value)))) {
      error = std::string(name) + (runs ? " needs a whole number from 1 to 1000" : " needs a positive number");
      return std::nullopt;
    }
    if (runs) {
      options.runs = static_cast<int>(*value);
    } else {
      options.megabytes = *value;
    }
  }
  return options;
}

}  // namespace rx
