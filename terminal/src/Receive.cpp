// SPDX-License-Identifier: GPL-3.0-or-later
// What arrives from the line: received bytes, and the loss of the line.
#include "terminal/TerminalController.h"

namespace terminal {

using terminal::TextLine;

void TerminalController::receive() {
  const int event = MSComm1_.CommEvent();
  if (event == terminal::kEventReceive) {
    const std::string chunk = MSComm1_.Input();
    state_.strReceived += chunk;
    frmMain_.ReceivedChanged();  // the line renders what of it comes into view
  } else if (event == terminal::kEventLineLost) {
    // The port has closed under us. Refresh first, so that the window behind
    // the message already reads "Disconnected" with Send disabled.
    UpdateStatus();
    showPortFailure(MSComm1_.CommPort(), MSComm1_.LossDescription());
  }
  caretToEnd(TextLine::Response);
}

}  // namespace terminal
