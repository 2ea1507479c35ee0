// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTest>

#include "bytes/ByteLog.h"
#include "terminal/TerminalController.h"
#include "testkit/FakePort.h"
#include "window/QtMainWindow.h"

namespace testkit {

// The real window with the controller behind it, as the program wires them,
// but a scriptable port instead of a device: loaded and connected to COM1.
// For what the window itself does with what the user types, where a device
// would only add its timing.
struct WindowOnFakePort {
  WindowOnFakePort() {
    frmMain.setEventHandler([this](const terminal::WindowEvent& event) { controller.handle(event); });
    port.SetOnComm([this] { controller.onComm(); });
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

  bytes::ByteLog strReceived;  // first, as in the program: the window reads it until it is gone
  testkit::FakePort port;
  window::QtMainWindow frmMain;
  terminal::TerminalController controller{frmMain, port, strReceived};
};

}  // namespace testkit
