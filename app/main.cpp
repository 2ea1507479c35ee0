/*
 * Runs the program on the ports the environment names; a startup that ends it returns 0 without
 * entering the event loop.
 */
#include <QApplication>

#include "app/Corvane.h"
#include "app/StopSignals.h"
#include "serial/PortMap.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvane"));

  app::Corvane corvane(serial::PortMap::FromEnvironment());
  if (!corvane.start()) return 0;
  const app::StopSignals stop(corvane.frmMain());
  return QApplication::exec();
}
