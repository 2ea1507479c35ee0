// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/Application.h"
#include "app/Program.h"
#include "serial/PortMap.h"

int main(int argc, char** argv) {
  const auto application = app::Application::Start(argc, argv);
  if (!application) return EXIT_FAILURE;
  try {
    app::Program program(serial::PortMap::FromEnvironment());
    if (!program.start()) return 0;
    return QApplication::exec();
  } catch (const std::exception& error) {  // in building the program: Application's net catches what it runs
    std::fprintf(stderr, "corvane: cannot start: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
