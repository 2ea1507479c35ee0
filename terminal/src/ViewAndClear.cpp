// SPDX-License-Identifier: GPL-3.0-or-later
// Switching between the ASCII and hex views, and the two Clear buttons.
#include "terminal/MenuGroup.h"
#include "terminal/TerminalController.h"

namespace terminal {

using terminal::TextLine;

void TerminalController::switchView(int index) {
  if (index != 0 && index != 1) return;
  commit();  // decoded in the view in force before the switch
  checkOnly(terminal::MenuGroup::View, index);
  state_.bAscii = index == 0;
  frmMain_.ShowReceived(state_.strReceived, notation::ViewOf(state_.bAscii));
  frmMain_.SetOutputText(render(state_.strOutput));
  caretToEnd(TextLine::Response);
  caretToEnd(TextLine::Output);
  UpdateStatus();
}

void TerminalController::clear(int index) {
  if (index == 1) {
    frmMain_.SetOutputText("");
    state_.strOutput.clear();
  } else if (index == 2) {
    // Bytes that came before the click and wait for their delivery go with
    // the rest. Only what the port has read: the system's own buffer holds
    // only what came after Qt last looked, a moment ago.
    if (MSComm1_.PortOpen()) MSComm1_.Input();
    state_.strReceived.clear();  // the line shows these bytes: emptying them empties it
    frmMain_.ReceivedChanged();
  }
}

}  // namespace terminal
