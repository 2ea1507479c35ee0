// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>

#include "pacing/Clock.h"

namespace pacing {

// How often a paced job is worth running.
struct Rate {
  // While requests keep coming, the job runs at most once in this.
  Duration frame;
  // Requests this far apart are not a stream: the job runs for each. A
  // request closer to the one before waits for this much quiet after it.
  Duration quiet;
};

// Received bytes, as the reader delivers them. A stream of 100 pieces a
// second costs 10 deliveries a second, and a burst's last bytes are
// delivered the quiet wait after they came: the wait must stay longer than
// the gaps of such a stream, and shorter than a 60 Hz screen frame by what a
// delivery and a paint take, so that they show within one.
inline constexpr Rate kReceive{std::chrono::milliseconds(100), std::chrono::milliseconds(14)};
// The response line's paints: in the reader's frame, so that every delivery
// of a stream finds the frame over and is painted at once, and a flood's
// deliveries, which follow each other closer than the quiet, once a frame.
// Half the reader's quiet: a burst's last delivery comes at least the
// reader's quiet after the one before, with room to spare for the work of
// that one, and is painted at once; a delivery that comes sooner after one
// was at once itself, and is painted within the half.
inline constexpr Rate kReceivePaint{kReceive.frame, kReceive.quiet / 2};
// A line the user types into: no more than a 60 Hz screen shows.
inline constexpr Rate kTyping{std::chrono::microseconds(16667), std::chrono::milliseconds(1)};

// When to run a job that is asked for far more often than it is worth
// running; whoever owns it runs it and keeps the wait (a Qt timer, a poll's
// timeout). A request runs the job at once when the requests before it had
// gone quiet (a reply, a first burst, each piece of a slow stream) or when a
// frame has passed since the job last ran (a stream). Any other request
// waits for the quiet after it, and each request starts that wait again. So
// a stream closer than the quiet runs the job once per frame with no wait of
// its own, and the last request of any burst is served the quiet after it,
// whatever the phase of the frame.
class Pace {
 public:
  explicit Pace(Rate rate) : rate_(rate) {}

  enum class Step {
    kRun,   // run the job now; nothing waits
    kWait,  // wait until deadline(), in place of any wait before
  };

  // A request at `now`.
  Step request(Time now);
  // When a waiting request is to run; none when nothing waits.
  std::optional<Time> deadline() const { return deadline_; }
  // The job ran at `now`, after a request or a wait or on its own: a new
  // frame starts, and nothing waits any more.
  void ran(Time now);

 private:
  Step run();

  Rate rate_;
  std::optional<Time> lastRequest_;
  std::optional<Time> lastRun_;
  std::optional<Time> deadline_;
};

}  // namespace pacing
