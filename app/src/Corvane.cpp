// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Corvane.h"

#include <QFile>
#include <QGuiApplication>
#include <QMargins>
#include <QString>
#include <QWindow>
#include <utility>

#include "ProgramIcon.h"
#include "notation/notation.h"

namespace app {

Corvane::Corvane(const serial::PortMap& ports) : MSComm1_(ports), controller_(frmMain_, MSComm1_, strReceived_) {
  frmMain_.setWindowIcon(ProgramIcon());
  // In the ASCII view's notation, so that no control character of a path acts.
  for (int n = 1; n <= terminal::kPortCount; ++n) {
    frmMain_.setPortDevice(n, QString::fromStdString(notation::RenderEscaped(ports.Device(n))));
  }
  frmMain_.setEventHandler([this](const terminal::WindowEvent& event) { controller_.handle(event); });
  MSComm1_.SetOnComm([this] { controller_.onComm(); });
}

// The controller goes first: nothing may reach it once it is gone, not even an
// event the widgets send while they are taken down.
Corvane::~Corvane() {
  frmMain_.setEventHandler({});
  MSComm1_.SetOnComm({});
}

namespace {

// Whether Qt draws the window's frame itself, as its Wayland client does
// where the compositor leaves decorations to the program (weston, GNOME):
// with minimize and maximize buttons whatever the window's flags say. A
// compositor that decorates windows itself, and X11's window managers, give
// the window no frame of Qt's.
bool QtDrawsTheFrame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && handle != nullptr &&
         handle->frameMargins() != QMargins();
}

}  // namespace

bool Corvane::start() {
  frmMain_.load();
  if (frmMain_.ended()) return false;
  frmMain_.show();
  if (QtDrawsTheFrame(frmMain_)) frmMain_.drawOwnTitleBar();
  return true;
}

}  // namespace app
