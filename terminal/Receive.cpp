// What arrives from the line: received bytes, and the loss of the line.
#include "terminal/TerminalController.h"

namespace terminal {

using window::TextLine;

void TerminalController::receive() {
  const int event = MSComm1_.CommEvent();
  if (event == serial::kEventReceive) {
    state_.strReceived.append(MSComm1_.Input());
    frmMain_.ReceivedChanged();
  } else if (event == serial::kEventLineLost) {
    // The port has closed under us. Refresh first, so that the window behind
    // the message already reads "Disconnected" with Send disabled.
    UpdateStatus();
    showPortFailure(MSComm1_.CommPort(), MSComm1_.LossDescription());
  }
  caretToEnd(TextLine::Response);
}

}  // namespace terminal
