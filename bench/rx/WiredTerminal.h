// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/Corvane.h"
#include "rx/PaintClock.h"
#include "serial/DevicePort.h"
#include "testkit/ModalWatcher.h"
#include "widgets/ResponseLine.h"
#include "window/QtMainWindow.h"

namespace rx {

// The program as main() puts it together, with COM1 on `device` and the other
// ports without one, plus the clocks the measurements read.
// Message boxes are dismissed and kept, so that a failure never blocks.
// The watcher that does so wakes the event loop every 5 ms, which here costs
// about 2 % of a core on its own; measurements of the program's CPU pause it.
class WiredTerminal {
 public:
  explicit WiredTerminal(const std::string& device);

  // Loads, shows and connects COM1 as a user would; throws std::runtime_error
  // when the window ends or the port does not open.
  void Start();

  // Clicks the View menu's item (0 ASCII, 1 hex) or the response line's Clear.
  void ChooseView(int index);
  void ClearResponse();

  // Processes pending events, then paints the response line now.
  void ShowNow();

  // Stops and restarts watching for message boxes. A box that comes while
  // paused waits in its own event loop until watching resumes.
  void PauseWatching();
  void ResumeWatching();

  // Runs after every OnComm, once the controller has handled it.
  void SetAfterComm(std::function<void()> afterComm) { afterComm_ = std::move(afterComm); }

  const terminal::TerminalState& state() const { return corvane_.state(); }
  // Messages shown so far ("title: text" each), none when all went well.
  std::string messages() const;

  window::QtMainWindow& frmMain() { return frmMain_; }
  widgets::ResponseLine& responseLine() { return *frmMain_.responseLine(); }
  PaintClock& paintClock() { return paintClock_; }
  // Time spent inside the controller's OnComm handler.
  double handlerSeconds() const { return handlerSeconds_; }
  void resetHandlerClock() { handlerSeconds_ = 0; }

 private:
  void TimeComm();

  serial::DevicePort port_;
  app::Corvane corvane_;
  window::QtMainWindow& frmMain_;
  std::optional<testkit::ModalWatcher> watcher_;
  std::vector<testkit::SeenMessage> seen_;  // by watchers paused since
  PaintClock paintClock_;
  std::function<void()> afterComm_;
  double handlerSeconds_ = 0;
};

}  // namespace rx
