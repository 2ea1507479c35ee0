// SPDX-License-Identifier: GPL-3.0-or-later
// The four line-settings menus. They absorb only the reopen's failure, which
// they show; every other error of the component goes to handle().
#include <algorithm>

#include "AbsorbedErrors.h"
#include "terminal/MenuTree.h"
#include "terminal/MergeSettings.h"
#include "terminal/TerminalController.h"

namespace terminal {

void TerminalController::chooseSetting(terminal::MenuGroup group, int index) {
  const auto items = terminal::MenuItems(group);
  const auto item = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.index == index; });
  if (item == items.end()) return;
  checkOnly(group, index);
  ApplySettings(item->partialSettings);
}

// Merges a partial settings text into the component's settings, with the port
// closed for the change and reopened if it was open. The component checks the
// settings when it opens; when it refuses them, or the reopen fails for any
// other reason, the user is told and the port stays closed; the status is
// refreshed first, so the window behind the message already reads
// "Disconnected". The check mark stays on the chosen item, so the menus, the
// status and the component agree. Only the reopen's failure is absorbed: one
// of the close or of the settings ends the operation, as in any handler.
void TerminalController::ApplySettings(std::string_view partial) {
  const bool wasOpen = MSComm1_.PortOpen();
  if (wasOpen) closePort();
  MSComm1_.SetSettings(terminal::MergeSettings(MSComm1_.Settings(), partial));
  AbsorbedErrors errors;
  if (wasOpen) errors.run([&] { MSComm1_.SetPortOpen(true); });
  UpdateStatus();
  if (errors.pending()) showPortFailure(MSComm1_.CommPort(), errors.description());
}

}  // namespace terminal
