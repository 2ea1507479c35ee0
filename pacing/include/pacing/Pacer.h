// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QtGlobal>
#include <chrono>
#include <functional>

namespace pacing {

// Runs a job that is asked for far more often than it is worth running. A
// request runs it at once, in the event-loop pass that asked, when a frame of
// the clock has passed since it last ran. Within a frame a request is only
// remembered: the next request after the frame runs it, or, when none comes,
// a timer a quarter frame after the frame's end. So a steady stream of
// requests, one at least every quarter frame, runs the job at most once per
// frame without a wake-up of its own, and the last request of a burst is
// served at most a frame and a quarter late. The owner calls ran() whenever
// the job has run, asked for here or not, so that any run starts a new
// frame.
class Pacer {
 public:
  // Milliseconds on any steady clock.
  using Clock = std::function<qint64()>;
  using Job = std::function<void()>;

  Pacer(Job job, std::chrono::milliseconds frame, Clock clock = SteadyClock());

  void request();
  void ran();

  static Clock SteadyClock();

 private:
  void run();

  Job job_;
  const qint64 frameMs_;
  Clock clock_;
  QTimer frameTimer_;
  bool ranOnce_ = false;
  qint64 lastRun_ = 0;
};

}  // namespace pacing
