// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

#include "terminal/MenuGroup.h"

namespace terminal {

// One item of an indexed menu group. Items of the four line-settings groups
// carry the partial settings text they apply, with only their own field filled.
struct MenuItem {
  int index;
  std::string_view caption;  // "&" marks the access key
  bool initiallyChecked = false;
  std::string_view partialSettings = {};
};

// The items of a group in index order. The window builds its menus from these
// tables and the controller looks up the partial settings in them, so the two
// can never disagree.
std::span<const MenuItem> MenuItems(MenuGroup group);

// Caption of the submenu that holds a group ("&Port", "&Speed", ... "&Help").
std::string_view MenuCaption(MenuGroup group);

}  // namespace terminal
