// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace window {

// The widest of the texts the controller may show in status panel `panel`
// (terminal::kConnectionPanel to kViewPanel), by `width`: the connection
// states, the port names and the views from the terminal's texts, and the
// settings as the menus' items make them. The settings' four fields stand
// apart, so their widest text is the widest item of each group in turn.
std::string WidestPanelText(int panel, const std::function<int(const std::string&)>& width);

}  // namespace window
