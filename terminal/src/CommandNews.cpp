// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told after a menu command.
#include "terminal/MainWindow.h"
#include "terminal/TerminalController.h"
#include "terminal/Texts.h"

namespace terminal {
namespace {

// The status panel a group's items set; 0 for none.
int PanelOf(MenuGroup group) {
  switch (group) {
    case MenuGroup::Com: return kPortPanel;
    case MenuGroup::Speed:
    case MenuGroup::DataBits:
    case MenuGroup::Parity:
    case MenuGroup::Stop: return kSettingsPanel;
    case MenuGroup::View: return kViewPanel;
    case MenuGroup::Help: return 0;
  }
  return 0;
}

}  // namespace

// The panel the command's group sets, even when it showed that already (the
// user hears that the choice took), after the connection when the command
// changed it: a port or settings change whose reopen failed. Connect says
// nothing: a screen reader reads its item's new caption. Help sets no panel.
std::string TerminalController::commandNews(const WindowEvent& event, bool wasOpen) const {
  const int panel = event.kind == WindowEvent::Kind::MenuClick ? PanelOf(event.group) : 0;
  if (panel == 0) return {};
  if (MSComm1_.PortOpen() == wasOpen) return statusText(panel);
  return texts::CommandNews({statusText(kConnectionPanel), statusText(panel)});
}

}  // namespace terminal
