// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Corvane.h"

#include <QFile>
#include <QString>
#include <utility>

#include "ProgramIcon.h"

namespace app {

Corvane::Corvane(serial::PortMap ports) : MSComm1_(ports), controller_(frmMain_, MSComm1_, strReceived_) {
  frmMain_.setWindowIcon(ProgramIcon());
  for (int n = 1; n <= serial::kPortCount; ++n) frmMain_.setPortDevice(n, QFile::decodeName(ports.Device(n).c_str()));
  frmMain_.setEventHandler([this](const window::WindowEvent& event) { controller_.handle(event); });
  MSComm1_.SetOnComm([this] { onComm(); });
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

void Corvane::onComm() {
  if (aroundComm_) {
    aroundComm_([this] { controller_.onComm(); });
  } else {
    controller_.onComm();
  }
}

}  // namespace app
