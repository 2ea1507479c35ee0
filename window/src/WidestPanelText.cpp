// SPDX-License-Identifier: GPL-3.0-or-later
#include "WidestPanelText.h"

#include <algorithm>
#include <vector>

#include "terminal/MainWindow.h"
#include "terminal/MenuTree.h"
#include "terminal/MergeSettings.h"
#include "terminal/SerialPort.h"
#include "terminal/Texts.h"

namespace window {
namespace {

using Width = std::function<int(const std::string&)>;

// The result of the search is dereferenced, so `texts` must hold at least one entry; of equally
// wide ones the first wins.
std::string Widest(const std::vector<std::string>& texts, const Width& width) {
  return *std::max_element(texts.begin(), texts.end(),
                           [&](const std::string& a, const std::string& b) { return width(a) < width(b); });
}

// Carries the winner of one group into the next, so the texts measured number the sum of the
// groups' items, not the product.
std::string WidestSettings(const Width& width) {
  std::string widest(terminal::kInitialSettings);
  for (const terminal::MenuGroup group : {terminal::MenuGroup::Speed, terminal::MenuGroup::Parity,
                                          terminal::MenuGroup::DataBits, terminal::MenuGroup::Stop}) {
    std::vector<std::string> texts;
    for (const terminal::MenuItem& item : terminal::MenuItems(group)) {
      // The item is merged into the widest text so far, so the width compared is that of the
      // merged text, not of the item's part alone.
      texts.push_back(terminal::MergeSettings(widest, item.partialSettings));
    }
    widest = Widest(texts, width);
  }
  return widest;
}

}  // namespace

// `width` may have side effects: the status bar's sets the label's text, and so the caller sets
// the panel's text again afterwards.
std::string WidestPanelText(int panel, const Width& width) {
  namespace texts = terminal::texts;
  switch (panel) {
    case terminal::kConnectionPanel: return Widest({texts::kConnected, texts::kDisconnected}, width);
    case terminal::kPortPanel: {
      std::vector<std::string> ports;
      // Ports count from 1, with kPortCount included.
      for (int n = 1; n <= terminal::kPortCount; ++n) ports.push_back(texts::PortPanel(n));
      return Widest(ports, width);
    }
    case terminal::kSettingsPanel: return WidestSettings(width);
    case terminal::kViewPanel: return Widest({texts::kAsciiPanel, texts::kHexPanel}, width);
    default: return {};
  }
}

}  // namespace window
