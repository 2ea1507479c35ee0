// SPDX-License-Identifier: GPL-3.0-or-later
// What arrives from the line: received bytes, and the loss of the line.
#include "terminal/TerminalController.h"

namespace terminal {

using terminal::TextLine;

void TerminalController::receive() {
  const int event = MSComm1_.CommEvent();
  if (event == terminal::kEventReceive) {
    append(MSComm1_.Input());
  } else if (event == terminal::kEventLineLost) {
    // The port has closed under us. Refresh first, so that the window behind
    // the message already reads "Disconnected" with Send disabled.
    UpdateStatus();
    showPortFailure(MSComm1_.CommPort(), MSComm1_.LossDescription());
  }
  caretToEnd(TextLine::Response);
}

// Every way the controller closes the port comes through here, so a close
// loses nothing that was read or that the system holds. The bytes are taken
// here, before the close and outside any call into the port, rather than
// delivered by the port from inside its close: no receive ever runs in the
// middle of another handler.
void TerminalController::closePort() {
  receiveBeforeClose();
  MSComm1_.SetPortOpen(false);
}

void TerminalController::receiveBeforeClose() {
  const std::string chunk = MSComm1_.InputBeforeClose();
  if (chunk.empty()) return;
  append(chunk);
  caretToEnd(TextLine::Response);
}

void TerminalController::append(const std::string& chunk) {
  state_.strReceived += chunk;
  frmMain_.ReceivedChanged();  // the line renders what of it comes into view
}

}  // namespace terminal
