// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the port, connecting and disconnecting. Both absorb every error
// of the component: a failed open is shown here, nothing goes to handle().
#include <string>

#include "AbsorbedErrors.h"
#include "terminal/TerminalController.h"
#include "terminal/Texts.h"

namespace terminal {

using terminal::MenuGroup;

// While connected, moves the connection to port n, falling back to the old
// port number (closed) when port n does not open. The status is refreshed
// before the failure message, so that the window behind it already reads
// "Disconnected" on the old port.
void TerminalController::selectPort(int n) {
  AbsorbedErrors errors;
  const int old = MSComm1_.CommPort();
  if (MSComm1_.PortOpen()) {
    errors.run([&] { closePort(); });
    errors.run([&] { MSComm1_.SetCommPort(n); });
    errors.run([&] { MSComm1_.SetPortOpen(true); });
    if (errors.pending()) {
      const std::string why = errors.description();
      errors.clear();
      errors.run([&] { MSComm1_.SetCommPort(old); });
      errors.run([&] { UpdateStatus(); });
      showPortFailure(n, why);
      return;
    }
    checkOnly(MenuGroup::Com, n);
  } else {
    errors.run([&] { MSComm1_.SetCommPort(n); });
    checkOnly(MenuGroup::Com, n);
  }
  errors.run([&] { UpdateStatus(); });
}

void TerminalController::toggleConnection() {
  AbsorbedErrors errors;
  if (MSComm1_.PortOpen()) {
    errors.run([&] { closePort(); });
  } else {
    errors.run([&] { MSComm1_.SetPortOpen(true); });
    if (errors.pending()) {
      const std::string why = errors.description();
      errors.clear();
      errors.run([&] { UpdateStatus(); });
      showPortFailure(MSComm1_.CommPort(), why);
      return;
    }
  }
  errors.run([&] { UpdateStatus(); });
}

void TerminalController::showPortFailure(int port, const std::string& description) {
  frmMain_.ShowMessage(texts::PortNotAvailable(port) + "\r\n" + description, terminal::MessageIcon::None,
                       texts::kAppTitle);
}

}  // namespace terminal
