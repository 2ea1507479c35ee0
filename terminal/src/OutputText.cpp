// SPDX-License-Identifier: GPL-3.0-or-later
// The output line: selecting on focus, the commit, and sending.
#include <string>
#include <string_view>

#include "notation/notation.h"
#include "terminal/TerminalController.h"

namespace terminal {

using terminal::TextLine;

void TerminalController::selectAll() {
  frmMain_.SetSelStart(TextLine::Output, 0);
  frmMain_.SetSelLength(TextLine::Output, frmMain_.TextLength(TextLine::Output));
}

// Turns the typed text into bytes in the current view and shows those bytes
// again in canonical form. A line unchanged since the last commit already
// shows strOutput so: nothing is copied, decoded or rewritten (a Send click
// commits twice, on the focus loss and again in onSend).
void TerminalController::commit() {
  if (!frmMain_.OutputEdited()) return caretToEnd(TextLine::Output);
  // Emptied first: should reading or decoding the line fail, Send then sends
  // nothing rather than a text the line no longer shows.
  state_.strOutput.clear();
  const std::u32string typed = frmMain_.OutputText();
  state_.strOutput = state_.bAscii ? notation::DecodeEscaped(typed) : notation::DecodeHex(typed);
  frmMain_.SetOutputText(render(state_.strOutput));
  caretToEnd(TextLine::Output);
}

void TerminalController::onSend(int index) {
  if (index != 1) return;
  // A click can arrive without the output line losing the focus first (a
  // button that takes no focus, a keyboard activation): commit here too, so
  // Send always writes what the line shows.
  commit();
  send(state_.strOutput);
}

void TerminalController::send(std::string_view txtin) {
  if (MSComm1_.PortOpen()) MSComm1_.Output(txtin);
}

}  // namespace terminal
