// SPDX-License-Identifier: GPL-3.0-or-later
// Startup with the port probe, the status refresh, and shutdown.
#include <string>
#include <vector>

#include "AbsorbedErrors.h"
#include "terminal/TerminalController.h"
#include "terminal/Texts.h"

namespace terminal {

using terminal::MenuGroup;

void TerminalController::startup() {
  state_.bAscii = true;
  frmMain_.ShowReceived(state_.strReceived, notation::ViewOf(state_.bAscii));
  clear(1);  // also removes the output line's design text
  clear(2);
  std::vector<std::string> failures;
  if (!FindPorts(failures)) {
    frmMain_.ShowMessage(texts::NoPorts(failures), terminal::MessageIcon::None, texts::kNoPortsTitle);
    frmMain_.EndProgram();
    return;
  }
  UpdateStatus();
}

// Opens and closes each port, 4 down to 1, so that the probe ends on port 1.
// A port that does not open only has its menu item disabled, for the whole run.
// `failures` gets a line for each port that has a device and did not open, in
// port order, for the message shown when none opens.
bool TerminalController::FindPorts(std::vector<std::string>& failures) {
  AbsorbedErrors errors;
  bool found = false;
  for (int n = terminal::kPortCount; n >= 1; --n) {
    errors.run([&] { MSComm1_.SetCommPort(n); });
    errors.clear();
    errors.run([&] { MSComm1_.SetPortOpen(true); });
    if (errors.pending()) {
      frmMain_.SetMenuEnabled(MenuGroup::Com, n, false);
      if (errors.number() != terminal::kNoDevice)
        failures.insert(failures.begin(), texts::PortFailure(n, errors.description()));
    } else {
      found = true;
      errors.run([&] { MSComm1_.SetPortOpen(false); });
    }
  }
  return found;
}

void TerminalController::UpdateStatus() {
  const bool open = MSComm1_.PortOpen();
  frmMain_.SetStatusPanel(kConnectionPanel, statusText(kConnectionPanel));
  frmMain_.SetConnectCaption(open ? texts::kDisconnectCaption : texts::kConnectCaption);
  frmMain_.SetSendEnabled(open);
  for (const int panel : {kPortPanel, kSettingsPanel, kViewPanel}) frmMain_.SetStatusPanel(panel, statusText(panel));
}

// What status panel `panel` shows as things are now.
std::string TerminalController::statusText(int panel) const {
  switch (panel) {
    case kConnectionPanel: return MSComm1_.PortOpen() ? texts::kConnected : texts::kDisconnected;
    case kPortPanel: return texts::PortPanel(MSComm1_.CommPort());
    case kSettingsPanel: return MSComm1_.Settings();
    case kViewPanel: return state_.bAscii ? texts::kAsciiPanel : texts::kHexPanel;
    default: return {};
  }
}

void TerminalController::shutdown() {
  if (MSComm1_.PortOpen()) closePort();
}

}  // namespace terminal
