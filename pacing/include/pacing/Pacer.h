// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QtGlobal>
#include <chrono>
#include <functional>

namespace pacing {

// Runs a job that is asked for far more often than it is worth running. A
// request runs it at once, in the event-loop pass that asked, when a frame of
// the clock has passed since it last ran. Within a frame a request only
// waits for the requests to go quiet: when none follows for `quiet`, a timer
// runs the job; each request starts that wait again, and the first request
// after the frame runs it at once. So a steady stream of requests, closer
// than `quiet`, runs the job once per frame without a wake-up of its own; a
// slower one runs it `quiet` after each request; and the last request of a
// burst is served `quiet` after it, whatever the phase of the frame. The
// owner calls ran() whenever the job has run, asked for here or not, so that
// any run starts a new frame.
class Pacer {
 public:
  // Milliseconds on any steady clock.
  using Clock = std::function<qint64()>;
  using Job = std::function<void()>;

  Pacer(Job job, std::chrono::milliseconds frame, std::chrono::milliseconds quiet, Clock clock = SteadyClock());

  void request();
  void ran();

  static Clock SteadyClock();

 private:
  void run();

  Job job_;
  const qint64 frameMs_;
  Clock clock_;
  QTimer quietTimer_;
  int quietMs_ = 0;
  bool ranOnce_ = false;
  qint64 lastRun_ = 0;
  bool timerRanOnce_ = false;
  qint64 lastTimerRun_ = 0;       // any run by the timer, for the quiet or for the frame
  bool waitingForQuiet_ = false;  // the timer is set for the quiet wait, not the frame
};

}  // namespace pacing
