// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/StatusCue.h"

#include <cstddef>

namespace window {
namespace {

// The panel a group's items set; 0 for none.
int PanelOf(terminal::MenuGroup group) {
  switch (group) {
    case terminal::MenuGroup::Com: return terminal::kPortPanel;
    case terminal::MenuGroup::Speed:
    case terminal::MenuGroup::DataBits:
    case terminal::MenuGroup::Parity:
    case terminal::MenuGroup::Stop: return terminal::kSettingsPanel;
    case terminal::MenuGroup::View: return terminal::kViewPanel;
    case terminal::MenuGroup::Help: return 0;
  }
  return 0;
}

}  // namespace

// Joins the group's own panel text, changed or not, with that of other panels that differ between
// before and after, in panel order. A group without a panel gives an empty string.
std::string StatusCue(terminal::MenuGroup group, const StatusPanels& before, const StatusPanels& after) {
  const int own = PanelOf(group);
  if (own == 0) return {};
  std::string cue;
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Panel numbers start at 1 and indexes at 0: with own 2, index 1 is kept even when unchanged.
    if (static_cast<int>(i) + 1 != own && after[i] == before[i]) continue;
    if (!cue.empty()) cue += ", ";
    cue += after[i];
  }
  return cue;
}

}  // namespace window
