// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/Corvane.h"
#include "rx/PaintClock.h"
#include "testkit/ModalWatcher.h"
#include "widgets/ResponseLineWidget.h"
#include "window/QtMainWindow.h"

namespace rx {

// The program as main() puts it together, with COM1 on `device` and the other
// ports without one, plus the clocks the measurements read.
// Message boxes are dismissed and kept, so that a failure never blocks.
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

  // Runs after every OnComm, once the controller has handled it.
  void SetAfterComm(std::function<void()> afterComm) { afterComm_ = std::move(afterComm); }

  const terminal::TerminalState& state() const { return corvane_.state(); }
  // The response line's whole text, rendered now.
  std::string responseText() const;
  // Messages shown so far ("title: text" each), none when all went well.
  std::string messages() const;

  widgets::ResponseLine& responseLine() { return *frmMain_.responseLine(); }
  PaintClock& paintClock() { return paintClock_; }
  // Time spent inside the controller's OnComm handler.
  double handlerSeconds() const { return handlerSeconds_; }
  void resetHandlerClock() { handlerSeconds_ = 0; }

 private:
  void TimeComm(const std::function<void()>& handle);

  app::Corvane corvane_;
  window::QtMainWindow& frmMain_;
  test_support::ModalWatcher watcher_;
  PaintClock paintClock_;
  std::function<void()> afterComm_;
  double handlerSeconds_ = 0;
};

}  // namespace rx
