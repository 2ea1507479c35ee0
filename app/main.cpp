#include <QApplication>

#include "serial/PortMap.h"
#include "serial/QtSerialPort.h"
#include "terminal/TerminalController.h"
#include "window/QtMainWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvane"));

  const serial::PortMap ports = serial::PortMap::FromEnvironment();
  window::QtMainWindow frmMain;
  serial::QtSerialPort MSComm1(ports);
  terminal::TerminalController controller(frmMain, MSComm1);

  for (int n = 1; n <= serial::kPortCount; ++n) frmMain.setPortDevice(n, QString::fromStdString(ports.Device(n)));
  frmMain.setEventHandler([&](const window::WindowEvent& event) { controller.handle(event); });
  MSComm1.SetOnComm([&] { controller.onComm(); });

  frmMain.load();
  if (frmMain.ended()) return 0;
  frmMain.show();
  return QApplication::exec();
}
