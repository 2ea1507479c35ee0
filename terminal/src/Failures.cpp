// SPDX-License-Identifier: GPL-3.0-or-later
// What the controller does when a handler fails in a way no operation
// absorbs, and when memory runs out while receiving.
#include "AbsorbedErrors.h"
#include "terminal/TerminalController.h"
#include "terminal/Texts.h"

namespace terminal {

// Shown as any unhandled component error is, then the status refreshed: the
// failure may have left the port in another state than the status shows.
void TerminalController::showFailure(const std::string& description) {
  frmMain_.ShowMessage(description, terminal::MessageIcon::None, texts::kAppTitle);
  AbsorbedErrors refresh;
  refresh.run([&] { UpdateStatus(); });
}

// Memory ran out while the line kept sending. Closing the port stops the
// inflow; everything already received stays, and only the user can decide to
// drop it. The status is refreshed first, so that the window behind the
// message already reads "Disconnected".
void TerminalController::stopReceivingOutOfMemory() {
  AbsorbedErrors errors;
  errors.run([&] { MSComm1_.SetPortOpen(false); });
  errors.run([&] { UpdateStatus(); });
  frmMain_.ShowMessage(texts::OutOfMemoryWhileReceiving(MSComm1_.CommPort(), state_.strReceived.size()),
                       terminal::MessageIcon::None, texts::kAppTitle);
}

}  // namespace terminal
