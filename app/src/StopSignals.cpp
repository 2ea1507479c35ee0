// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StopSignals.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace app {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t wakeSocket = -1;

extern "C" void WriteSignal(int number) {
  const int saved = errno;
  const char byte = static_cast<char>(number);
  // Nothing to do if it fails: the socket is full of earlier signals, which
  // wake the event loop just the same.
  [[maybe_unused]] const ssize_t ignored = ::write(wakeSocket, &byte, 1);
  errno = saved;
}

}  // namespace

StopSignals::StopSignals(QWidget& window) : window_(window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_) != 0) {
    throw std::runtime_error(std::string("cannot catch stop signals: socketpair: ") + std::strerror(errno));
  }
  notifier_ = std::make_unique<QSocketNotifier>(sockets_[1], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { onSignal(); });
  wakeSocket = sockets_[0];
  struct sigaction action = {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  wakeSocket = -1;
  notifier_.reset();
  ::close(sockets_[0]);
  ::close(sockets_[1]);
}

void StopSignals::onSignal() {
  char drained[64];
  while (::read(sockets_[1], drained, sizeof drained) > 0) {
  }
  window_.close();
  // Ends every event loop, a message box's included: a box left open would
  // keep the program running after its window closed. quit() would not do:
  // it does nothing before the main loop runs, so a signal during the
  // no-port message at startup would leave the program waiting for OK.
  QCoreApplication::exit(0);
}

}  // namespace app
