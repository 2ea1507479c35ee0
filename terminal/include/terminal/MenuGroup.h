// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace terminal {

// The indexed groups of menu items; one Click event per group carries the index.
enum class MenuGroup {
  Com,       // mnuCom(1..4)
  Speed,     // mnuSpeedSel(0..12)
  DataBits,  // mnuDataBSel(4..8)
  Parity,    // mnuParitySel(0..4)
  Stop,      // mnuStopSel(0..2)
  View,      // mnuViewSel(0..1)
  Help,      // mnuHelpSel(0..1)
};

}  // namespace terminal
