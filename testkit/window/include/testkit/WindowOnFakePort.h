// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTest>

#include "app/Corvane.h"
#include "terminal/TerminalController.h"
#include "testkit/FakePort.h"
#include "window/QtMainWindow.h"

namespace testkit {

// The program (app::Corvane) on a scriptable port instead of a device:
// loaded and connected to COM1, not yet shown. For what the window itself
// does with what the user types, where a device would only add its timing.
struct WindowOnFakePort {
  WindowOnFakePort() {
    port.available = {1};
    frmMain.load();
    frmMain.connectAction()->trigger();
  }

  // Shows the window and makes it the active one, as the user's click on it
  // would; false when the platform never made it active.
  bool showActive() {
    frmMain.show();
    frmMain.activateWindow();
    return QTest::qWaitForWindowActive(&frmMain);
  }

  testkit::FakePort port;  // first: the program holds it
  app::Corvane corvane{port};
  window::QtMainWindow& frmMain = corvane.frmMain();
  terminal::TerminalController& controller = corvane.controller();
};

}  // namespace testkit
