#include "bench/rx/WiredTerminal.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <stdexcept>

#include "window/MenuGroup.h"
#include "window/ResponseLine.h"

namespace rx {

WiredTerminal::WiredTerminal(const std::string& device)
    : MSComm1_(serial::PortMap({device})),
      controller_(frmMain_, MSComm1_),
      paintClock_(frmMain_.responseLine()) {
  frmMain_.setPortDevice(1, QString::fromStdString(device));
  frmMain_.setEventHandler([this](const window::WindowEvent& event) { controller_.handle(event); });
  MSComm1_.SetOnComm([this] { OnComm(); });
}

void WiredTerminal::Start() {
  frmMain_.load();
  if (frmMain_.ended()) throw std::runtime_error("the program ended at startup: " + messages());
  frmMain_.show();
  QApplication::processEvents();
  frmMain_.connectAction()->trigger();
  if (!MSComm1_.PortOpen()) throw std::runtime_error("COM1 did not open: " + messages());
}

void WiredTerminal::ChooseView(int index) { frmMain_.menuAction(window::MenuGroup::View, index)->trigger(); }

void WiredTerminal::ClearResponse() { frmMain_.clearButton(2)->click(); }

void WiredTerminal::ShowNow() {
  QApplication::processEvents();
  frmMain_.responseLine()->repaint();
}

std::string WiredTerminal::responseText() const { return frmMain_.responseLine()->text(); }

std::string WiredTerminal::messages() const {
  std::string all;
  for (const auto& message : watcher_.seen()) {
    all += (all.empty() ? "" : "; ") + message.title.toStdString() + ": " + message.text.toStdString();
  }
  return all;
}

void WiredTerminal::OnComm() {
  QElapsedTimer timer;
  timer.start();
  controller_.onComm();
  handlerSeconds_ += static_cast<double>(timer.nsecsElapsed()) * 1e-9;
  if (afterComm_) afterComm_();
}

}  // namespace rx
