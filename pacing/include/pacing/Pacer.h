// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QtGlobal>
#include <chrono>
#include <functional>

#include "pacing/Schedule.h"

namespace pacing {

// Runs a job that is asked for far more often than it is worth running, as a
// Schedule says, on the event loop: a request that runs it does so in the
// event-loop pass that asked, and a wait is a timer. The owner calls ran()
// whenever the job has run, asked for here or not, so that any run starts a
// new frame.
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
  Clock clock_;
  Schedule schedule_;
  QTimer timer_;  // the schedule's wait
};

}  // namespace pacing
