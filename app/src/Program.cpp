// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"

#include <cstdio>
#include <string>

#include "notation/notation.h"

namespace app {
namespace {

// Devices listed past the last port would otherwise vanish without a word.
void WarnAboutIgnoredDevices(const serial::PortMap& ports) {
  std::string ignored;
  // An empty name is spelled out as "(empty)", so even a lone one leaves the text non-empty and
  // still gets its warning below.
  for (const auto& device : ports.Ignored())
    ignored += (ignored.empty() ? "" : ", ") + (device.empty() ? "(empty)" : notation::RenderEscaped(device));
  if (ignored.empty()) return;
  std::fprintf(stderr, "corvane: CORVANE_PORTS names more devices than the %d ports; ignored: %s\n",
               terminal::kPortCount, ignored.c_str());
}

}  // namespace

// Members are built in the order the class declares them and destroyed in reverse, so the three
// hooks let go of the window and port before either is gone. The lock file callback runs only if
// the window thread fails to close the port in time.
Program::Program(const serial::PortMap& ports)
    : port_(ports),
      corvane_(port_, ports),
      stop_(corvane_.frmMain()),
      closeAtExit_(port_, [this] { port_.RemoveLockFileNow(); }),
      endOnWindowDestroyed_(corvane_.frmMain()) {
  WarnAboutIgnoredDevices(ports);
}

}  // namespace app
