// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/MenuTree.h"

#include <array>

namespace terminal {
namespace {

// Keeps the menu items as constant tables, one per group, and hands them out with the submenu
// captions. MenuItems returns a span over a table, so nothing is copied and it stays valid for the
// whole run. chooseSetting finds an item there by index and passes its partial text to
// ApplySettings, so the commas decide which setting changes. The items checked at first, Com 1,
// 9600, N, 8 and 1, must match the port number and kInitialSettings the component starts with.
constexpr std::array kCom{MenuItem{1, "Com &1", true}, MenuItem{2, "Com &2"}, MenuItem{3, "Com &3"},
                          MenuItem{4, "Com &4"}};

// No 4800, 57600 or 115200: after 38400 comes 56000.
constexpr std::array kSpeed{MenuItem{0, "11&0", false, "110,,,"},       MenuItem{1, "&300", false, "300,,,"},
                            MenuItem{2, "&600", false, "600,,,"},       MenuItem{3, "&1,200", false, "1200,,,"},
                            MenuItem{4, "&2,400", false, "2400,,,"},    MenuItem{5, "&9,600", true, "9600,,,"},
                            MenuItem{6, "14,400", false, "14400,,,"},   MenuItem{7, "19,200", false, "19200,,,"},
                            MenuItem{8, "28,800", false, "28800,,,"},   MenuItem{9, "3&8,400", false, "38400,,,"},
                            MenuItem{10, "56,000", false, "56000,,,"},  MenuItem{11, "128,000", false, "128000,,,"},
                            MenuItem{12, "256,000", false, "256000,,,"}};

// The index is the number of data bits.
constexpr std::array kDataBits{MenuItem{4, "&4", false, ",,4,"}, MenuItem{5, "&5", false, ",,5,"},
                               MenuItem{6, "&6", false, ",,6,"}, MenuItem{7, "&7", false, ",,7,"},
                               MenuItem{8, "&8", true, ",,8,"}};

constexpr std::array kParity{MenuItem{0, "&Even", false, ",E,,"}, MenuItem{1, "&Mark", false, ",M,,"},
                             MenuItem{2, "&None", true, ",N,,"}, MenuItem{3, "&Odd", false, ",O,,"},
                             MenuItem{4, "&Space", false, ",S,,"}};

// Three commas put the value in the fourth field: index 2 turns "9600,E,7,1" into "9600,E,7,2".
constexpr std::array kStop{MenuItem{0, "&1", true, ",,,1"}, MenuItem{1, "1.&5", false, ",,,1.5"},
                           MenuItem{2, "&2", false, ",,,2"}};

// Index 0 must stay the ASCII view, because switchView sets bAscii from index == 0 and ignores
// anything but 0 and 1.
constexpr std::array kView{MenuItem{0, "&Ascii", true}, MenuItem{1, "&Hex"}};

constexpr std::array kHelp{MenuItem{0, "&Corvane Help"}, MenuItem{1, "&About"}};

}  // namespace

std::span<const MenuItem> MenuItems(MenuGroup group) {
  switch (group) {
    case MenuGroup::Com: return kCom;
    case MenuGroup::Speed: return kSpeed;
    case MenuGroup::DataBits: return kDataBits;
    case MenuGroup::Parity: return kParity;
    case MenuGroup::Stop: return kStop;
    case MenuGroup::View: return kView;
    case MenuGroup::Help: return kHelp;
  }
  // Reached only by a value outside the enumeration; the empty span makes chooseSetting return
  // before it changes anything.
  return {};
}

std::string_view MenuCaption(MenuGroup group) {
  switch (group) {
    case MenuGroup::Com: return "&Port";
    case MenuGroup::Speed: return "&Speed";
    case MenuGroup::DataBits: return "&Data Bits";
    case MenuGroup::Parity: return "&Parity";
    case MenuGroup::Stop: return "&Stop Bits";
    case MenuGroup::View: return "&View";
    case MenuGroup::Help: return "&Help";
  }
  return {};
}

}  // namespace terminal
