// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/Application.h"
#include "app/CloseAtExit.h"
#include "app/Corvane.h"
#include "app/EndOnWindowDestroyed.h"
#include "app/StopSignals.h"
#include "notation/notation.h"
#include "serial/PortMap.h"

namespace {

// Devices listed past the last port would otherwise vanish without a word.
void WarnAboutIgnoredDevices(const serial::PortMap& ports) {
  std::string ignored;
  for (const auto& device : ports.Ignored())
    ignored += (ignored.empty() ? "" : ", ") + (device.empty() ? "(empty)" : notation::RenderEscaped(device));
  if (ignored.empty()) return;
  std::fprintf(stderr, "corvane: CORVANE_PORTS names more devices than the %d ports; ignored: %s\n", serial::kPortCount,
               ignored.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const auto application = app::Application::Start(argc, argv);
  if (!application) return EXIT_FAILURE;
  QApplication::setApplicationName(QStringLiteral("Corvane"));
  // Task bars and docks match the window to corvane.desktop by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("corvane"));

  try {
    const serial::PortMap ports = serial::PortMap::FromEnvironment();
    app::Corvane corvane(ports);
    const app::StopSignals stop(corvane.frmMain());
    const app::CloseAtExit closeAtExit(corvane.MSComm1());
    const app::EndOnWindowDestroyed endOnWindowDestroyed(corvane.frmMain());
    WarnAboutIgnoredDevices(ports);
    if (!corvane.start()) return 0;
    return QApplication::exec();
  } catch (const std::exception& error) {  // nothing the event loop ran: it catches its own
    std::fprintf(stderr, "corvane: cannot start: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
