// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bytes/ByteLog.h"
#include "terminal/TerminalController.h"
#include "testkit/FakePort.h"
#include "testkit/FakeWindow.h"

namespace terminal::testing {

using terminal::MenuGroup;
using Kind = terminal::WindowEvent::Kind;

// The controller wired to a recording window and a scriptable port, driven
// only through the events the real window and port deliver, and the way they
// deliver them.
class ControllerTest : public ::testing::Test {
 protected:
  ControllerTest() {
    window.setEventHandler([this](const terminal::WindowEvent& event) { controller.handle(event); });
    port.SetOnComm([this] { controller.onComm(); });
  }

  void start(std::set<int> available = {1, 2, 3, 4}) {
    port.available = std::move(available);
    window.deliver({Kind::Load});
  }
  void menu(MenuGroup group, int index) { window.deliver({Kind::MenuClick, index, group}); }
  void connect() { window.deliver({Kind::ConnectClick}); }
  // What the user types: characters, or a narrow text taken as UTF-8.
  template <typename Typed>
  void typeAndLeave(const Typed& text) {
    window.type(text);
    window.deliver({Kind::OutputLostFocus});
  }
  void clickSend() { window.deliver({Kind::SendClick, 1}); }
  void clickClear(int index) { window.deliver({Kind::ClearClick, index}); }
  void arrive(const std::string& bytes) { port.arrive(bytes); }
  void loseLine(std::string why) { port.loseLine(std::move(why)); }
  // From now on the port's system cannot run 4 data bits, as Linux's
  // drivers cannot: an open with them is refused with these words.
  static constexpr const char* kNoFourDataBits = "4 data bits cannot be set on this system (the line would run 8)";
  void refuseFourDataBits() {
    port.cannotCarryOut = [](const terminal::LineSettings& settings) {
      return std::string(settings.dataBits == 4 ? kNoFourDataBits : "");
    };
  }

  const TerminalState& state() const { return controller.state(); }
  std::string status() const {
    return window.panels[terminal::kConnectionPanel] + "|" + window.panels[terminal::kPortPanel] + "|" +
           window.panels[terminal::kSettingsPanel] + "|" + window.panels[terminal::kViewPanel];
  }

  bytes::ByteLog received;
  testkit::FakeWindow window;
  testkit::FakePort port;
  TerminalController controller{window, port, received};
};

}  // namespace terminal::testing
