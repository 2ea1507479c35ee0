// Switching between the ASCII and hex views, and the two Clear buttons.
#include "terminal/TerminalController.h"
#include "window/MenuGroup.h"

namespace terminal {

using window::TextLine;

void TerminalController::switchView(int index) {
  if (index != 0 && index != 1) return;
  commit();  // decoded in the view in force before the switch
  checkOnly(window::MenuGroup::View, index);
  state_.bAscii = index == 0;
  frmMain_.SetText(TextLine::Response, render(state_.strReceived));
  frmMain_.SetText(TextLine::Output, render(state_.strOutput));
  caretToEnd(TextLine::Response);
  caretToEnd(TextLine::Output);
  UpdateStatus();
}

void TerminalController::clear(int index) {
  if (index == 1) {
    frmMain_.SetText(TextLine::Output, "");
    state_.strOutput.clear();
  } else if (index == 2) {
    frmMain_.SetText(TextLine::Response, "");
    state_.strReceived.clear();
  }
}

}  // namespace terminal
