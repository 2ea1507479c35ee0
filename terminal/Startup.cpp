// Startup with the port probe, the status refresh, and shutdown.
#include <string>

#include "terminal/AbsorbedErrors.h"
#include "terminal/TerminalController.h"
#include "terminal/Texts.h"

namespace terminal {

using window::MenuGroup;

void TerminalController::startup() {
  state_.bAscii = true;
  frmMain_.ShowReceived(state_.strReceived, state_.bAscii);
  clear(1);  // also removes the output line's design text
  clear(2);
  if (!FindPorts()) {
    frmMain_.ShowMessage(texts::kNoPorts, window::MessageIcon::None, texts::kNoPortsTitle);
    frmMain_.EndProgram();
    return;
  }
  UpdateStatus();
}

// Opens and closes each port, 4 down to 1, so that the probe ends on port 1.
// A port that does not open only has its menu item disabled, for the whole run.
bool TerminalController::FindPorts() {
  AbsorbedErrors errors;
  bool found = false;
  for (int n = 4; n >= 1; --n) {
    errors.run([&] { MSComm1_.SetCommPort(n); });
    errors.clear();
    errors.run([&] { MSComm1_.SetPortOpen(true); });
    if (errors.pending()) {
      frmMain_.SetMenuEnabled(MenuGroup::Com, n, false);
    } else {
      found = true;
      errors.run([&] { MSComm1_.SetPortOpen(false); });
    }
  }
  return found;
}

void TerminalController::UpdateStatus() {
  const bool open = MSComm1_.PortOpen();
  frmMain_.SetStatusPanel(1, open ? "Connected" : "Disconnected");
  frmMain_.SetConnectCaption(open ? "Dis&connect" : "&Connect");
  frmMain_.SetSendEnabled(open);
  frmMain_.SetStatusPanel(2, "COM" + std::to_string(MSComm1_.CommPort()));
  frmMain_.SetStatusPanel(3, MSComm1_.Settings());
  frmMain_.SetStatusPanel(4, state_.bAscii ? "ASCII" : "HEX");
}

void TerminalController::shutdown() {
  if (MSComm1_.PortOpen()) MSComm1_.SetPortOpen(false);
}

}  // namespace terminal
