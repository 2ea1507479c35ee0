// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/WiredTerminal.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <stdexcept>

#include "terminal/MenuGroup.h"
#include "widgets/ResponseLine.h"

namespace rx {

// Drives the real window and controller on one serial device and adds up the time that each OnComm
// takes in the controller. The constructor puts TimeComm in place of the port's handler and starts
// watching for message boxes, so a box raised during Start is already recorded. Start then
// connects through the window's own action, and whatever the boxes said ends up in the text of the
// exceptions.
WiredTerminal::WiredTerminal(const std::string& device)
    : port_(serial::PortMap({device})),
      corvane_(port_, serial::PortMap({device})),
      frmMain_(corvane_.frmMain()),
      paintClock_(frmMain_.responseLine()) {
  // The controller's handler, timed: the port raises OnComm here instead.
  corvane_.MSComm1().SetOnComm([this] { TimeComm(); });
  ResumeWatching();
}

void WiredTerminal::PauseWatching() {
  if (!watcher_) return;
  // The watcher's record is copied out before the watcher is destroyed; messages() reads seen_
  // first and the live watcher after it, which keeps the messages in order.
  seen_.insert(seen_.end(), watcher_->seen().begin(), watcher_->seen().end());
  watcher_.reset();
}

void WiredTerminal::ResumeWatching() {
  // Replacing a running watcher here would lose the messages it holds.
  if (!watcher_) watcher_.emplace();
}

void WiredTerminal::Start() {
  if (!corvane_.start()) throw std::runtime_error("the program ended at startup: " + messages());
  QApplication::processEvents();
  frmMain_.connectAction()->trigger();
  if (!corvane_.MSComm1().PortOpen()) throw std::runtime_error("COM1 did not open: " + messages());
}

void WiredTerminal::ChooseView(int index) { frmMain_.menuAction(terminal::MenuGroup::View, index)->trigger(); }

void WiredTerminal::ClearResponse() { frmMain_.clearButton(terminal::kClearResponse)->click(); }

void WiredTerminal::ShowNow() {
  QApplication::processEvents();
  frmMain_.responseLine()->repaint();
}

std::string WiredTerminal::messages() const {
  std::string all;
  const auto add = [&](const testkit::SeenMessage& message) {
    all += (all.empty() ? "" : "; ") + message.title.toStdString() + ": " + message.text.toStdString();
  };
  for (const auto& message : seen_) add(message);
  if (watcher_) {
    for (const auto& message : watcher_->seen()) add(message);
  }
  return all;
}

void WiredTerminal::TimeComm() {
  QElapsedTimer timer;
  timer.start();
  corvane_.controller().onComm();
  // The clock is read before afterComm_ runs, so the callback's own work is not counted as handler
  // time.
  handlerSeconds_ += static_cast<double>(timer.nsecsElapsed()) * 1e-9;
  if (afterComm_) afterComm_();
}

}  // namespace rx
