// The output line: selecting on focus, the commit, and sending.
#include <string>
#include <string_view>

#include "notation/notation.h"
#include "terminal/TerminalController.h"

namespace terminal {
namespace {

// One byte per typed character up to U+00FF, the UTF-8 bytes of any other.
std::string BytesOfTyped(std::u32string_view typed) {
  std::string bytes;
  for (const char32_t c : typed) {
    if (c <= 0xFF) {
      bytes.push_back(static_cast<char>(c));
    } else if (c <= 0x7FF) {
      bytes += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c <= 0xFFFF) {
      bytes += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      bytes += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return bytes;
}

}  // namespace

using window::TextLine;

void TerminalController::selectAll() {
  frmMain_.SetSelStart(TextLine::Output, 0);
  frmMain_.SetSelLength(TextLine::Output, frmMain_.TextLength(TextLine::Output));
}

// Turns the typed text into bytes in the current view and shows those bytes
// again in canonical form. On a committed line this changes nothing.
void TerminalController::commit() {
  state_.strOutput.clear();
  const std::string text = BytesOfTyped(frmMain_.OutputText());
  state_.strOutput = state_.bAscii ? notation::DecodeEscaped(text) : notation::DecodeHex(text);
  frmMain_.SetOutputText(render(state_.strOutput));
  caretToEnd(TextLine::Output);
}

void TerminalController::onSend(int index) {
  if (index != 1) return;
  // A click can arrive without the output line losing the focus first (a
  // button that takes no focus, a keyboard activation): commit here too, so
  // Send always writes what the line shows. The commit is idempotent.
  commit();
  send(state_.strOutput);
}

void TerminalController::send(std::string_view txtin) {
  if (MSComm1_.PortOpen()) MSComm1_.Output(txtin);
}

}  // namespace terminal
