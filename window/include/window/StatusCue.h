// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "terminal/MainWindow.h"
#include "terminal/MenuGroup.h"

namespace window {

// The four status panels' texts, panel 1 first.
using StatusPanels = std::array<std::string, terminal::kStatusPanelCount>;

// What a screen reader is to say after a command of `group`: the panel the
// group sets (the port, the settings text, the view) and any other panel the
// command changed, in panel order, separated by ", ". "9600,N,8,1" after
// Settings > Speed > 9,600; "Disconnected, COM2" after choosing COM2 while
// connected. Empty for the groups that set no panel (Help).
std::string StatusCue(terminal::MenuGroup group, const StatusPanels& before, const StatusPanels& after);

}  // namespace window
