// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Corvane.h"

#include <QString>

#include "ProgramIcon.h"
#include "notation/notation.h"

namespace app {

Corvane::Corvane(terminal::SerialPort& port, const serial::PortMap& devices)
    : MSComm1_(port), controller_(frmMain_, MSComm1_, strReceived_) {
  frmMain_.setWindowIcon(ProgramIcon());
  // In the ASCII view's notation, so that no control character of a path acts.
  for (int n = 1; n <= terminal::kPortCount; ++n) {
    frmMain_.setPortDevice(n, QString::fromStdString(notation::RenderEscaped(devices.Device(n))));
  }
  frmMain_.setEventHandler([this](const terminal::WindowEvent& event) { controller_.handle(event); });
  MSComm1_.SetOnComm([this] { controller_.onComm(); });
}

// The controller goes first: nothing may reach it once it is gone, not even an
// event the widgets send while they are taken down.
Corvane::~Corvane() {
  frmMain_.setEventHandler({});
  MSComm1_.SetOnComm({});
}

bool Corvane::start() {
  frmMain_.load();
  if (frmMain_.ended()) return false;
  frmMain_.show();
  return true;
}

}  // namespace app
