// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "terminal/MenuGroup.h"

namespace terminal {

// Everything the window reports to the controller.
struct WindowEvent {
  enum class Kind {
    Load,             // before the window is first shown
    Unload,           // the window is closing
    OutputGotFocus,   // txtTextOut gained the focus
    OutputLostFocus,  // txtTextOut lost the focus to another control
    SendClick,        // btnSend(index)
    ClearClick,       // btnClear(index)
    MenuClick,        // an item of an indexed menu group
    ConnectClick,     // mnuConnect on the menu bar
  };

  Kind kind;
  int index = 0;                     // SendClick, ClearClick, MenuClick
  MenuGroup group = MenuGroup::Com;  // MenuClick
};

}  // namespace terminal
