// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Options.h"

#include <string_view>

#include "support/Figures.h"

namespace rx {
namespace {

// Turns the command line into an Options, or into an error text and no result. A table ties each
// option that takes a value to the double it fills and the mode it implies, and one loop walks the
// arguments through it. Checks that need the whole line, the run count and the mix of modes, wait
// until the loop has ended.
constexpr double kMaxRuns = 1000;

// The whole of text as a positive number, or nothing.
std::optional<double> PositiveNumber(const char* text) {
  const std::optional<double> value = bench_support::Number(text);
  // Zero and negative numbers give nothing, just as text that is no number does.
  return value && *value > 0 ? value : std::nullopt;
}

using Mode = Options::Mode;

// An option with a value, and the mode it chooses, if any.
struct Named {
  std::string_view name;
  // Points at a field of the result or at a local of ParseOptions, so a parsed value lands there
  // directly.
  double* value;
  std::optional<Mode> mode;
};

}  // namespace

const char* const kUsage =
    "usage: rx-throughput [--mb N] [--runs K]\n"
    "       rx-throughput --rate B [--pieces P] [--seconds S] [--runs K]\n"
    "       rx-throughput --idle [--seconds S] [--runs K]\n"
    "  --mb N      intake: N MB (2^20 bytes) per stream, as fast as the pty carries them (default 100)\n"
    "  --rate B    paced: a device sending B bytes per second, in P pieces a second (default 100),\n"
    "              for S seconds per run (default 10); the CPU share of one core beside cat's\n"
    "  --idle      idle: connected, the output line focused, nothing arriving; CPU beside cat's\n"
    "  --runs K    runs, of which the medians are reported (default 5)\n"
    "e.g. 256000 baud is --rate 25600, 9600 baud --rate 960.\n";

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options options;
  // Held as a double to fit the table, and turned back into an int once checked.
  double runs = options.runs;
  std::optional<Mode> chosen;
  bool mixed = false;
  const auto choose = [&](Mode mode) {
    // Stays true once two modes have differed. Repeating one is allowed: --mb 10 --mb 20 is no
    // mix, and the 20 stands.
    mixed = mixed || (chosen && *chosen != mode);
    chosen = mode;
  };
  const Named named[] = {{"--mb", &options.megabytes, Mode::Intake},
                         {"--rate", &options.pace.bytesPerSecond, Mode::Paced},
                         {"--pieces", &options.pace.piecesPerSecond, std::nullopt},
                         {"--seconds", &options.pace.seconds, std::nullopt},
                         {"--runs", &runs, std::nullopt}};
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--idle") {
      choose(Mode::Idle);
      continue;
    }
    const Named* found = nullptr;
    for (const Named& candidate : named) found = candidate.name == name ? &candidate : found;
    if (found == nullptr) {
      error = "unknown argument " + std::string(name);
      return std::nullopt;
    }
    // The value is consumed here, so the loop goes on after it; an option that comes last has none
    // and fails below.
    const std::optional<double> value = i + 1 < argc ? PositiveNumber(argv[++i]) : std::nullopt;
    if (!value) {
      error = std::string(name) + " needs a positive number";
      return std::nullopt;
    }
    *found->value = *value;
    if (found->mode) choose(*found->mode);
  }
  // The upper limit is tested first, so the cast only sees values an int can hold. 2.5 becomes 2
  // and 0.5 becomes 0, which differ from runs and are refused.
  if (runs > kMaxRuns || runs != static_cast<int>(runs)) {
    error = "--runs needs a whole number from 1 to 1000";
    return std::nullopt;
  }
  if (mixed) {
    error = "--mb, --rate and --idle each choose a mode of their own";
    return std::nullopt;
  }
  options.runs = static_cast<int>(runs);
  options.mode = chosen.value_or(Mode::Intake);
  // Replaces the default rate, so that the paced sender has no bytes to write yet still lasts the
  // given seconds.
  if (options.mode == Mode::Idle) options.pace.bytesPerSecond = 0;
  return options;
}

}  // namespace rx
