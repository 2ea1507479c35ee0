// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CloseAtExit.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QString>
#include <QThread>
#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>

namespace app {
namespace {

terminal::SerialPort* portToClose = nullptr;
std::function<void()> whenStuck;  // set and cleared on the window thread, before and after any loss
std::chrono::milliseconds stuckAfter{5000};
QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

extern "C" void ClosePortAtExit() {
  if (portToClose == nullptr) return;
  terminal::SerialPort& port = *portToClose;
  // Once: closing may log, and that must not close again from inside.
  portToClose = nullptr;
  // An exception may not leave an exit handler: it would end in terminate().
  try {
    port.SetPortOpen(false);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "corvane: closing the port at exit: %s\n", error.what());
  }
}

// Both lines Qt's Wayland client logs just before its _exit(1) start so: "The
// Wayland connection broke. Did the Wayland compositor die?" and "The Wayland
// connection experienced a fatal error: %s".
bool IsWaylandConnectionLoss(const QString& message) {
  return message.startsWith(QLatin1String("The Wayland connection "));
}

std::mutex closing;
std::condition_variable closedSignal;
bool closed = false;

// On the window thread, where the port lives.
void ClosePortNow() {
  ClosePortAtExit();
  {
    const std::lock_guard lock(closing);
    closed = true;
  }
  closedSignal.notify_all();
}

// Qt's Wayland client breaks off on whichever thread met the broken
// connection, its event thread as often as the window thread. The port is
// closed on the window thread, which is then almost always waiting in its
// event loop; were it stuck, the process ends after the wait as it would
// have anyway, with what this thread can do done first: the lock file goes,
// and the system lets the flock and exclusive mode go with the process.
void ClosePortBeforeWaylandExit() {
  const QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() == application->thread()) {
    ClosePortNow();
    return;
  }
  QMetaObject::invokeMethod(QCoreApplication::instance(), ClosePortNow, Qt::QueuedConnection);
  std::unique_lock lock(closing);
  if (closedSignal.wait_for(lock, stuckAfter, [] { return closed; })) return;
  if (whenStuck) whenStuck();
}

void ClosePortOnWaylandLoss(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (previousHandler != nullptr) {
    previousHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
  if (IsWaylandConnectionLoss(message)) ClosePortBeforeWaylandExit();
}

void KeepDefaultWarnings(QLoggingCategory* category) {
  if (previousFilter != nullptr) previousFilter(category);
  if (std::strcmp(category->categoryName(), "default") == 0) category->setEnabled(QtWarningMsg, true);
}

}  // namespace

CloseAtExit::CloseAtExit(terminal::SerialPort& port, std::function<void()> stuck, std::chrono::milliseconds wait) {
  // atexit() has no way to take a handler back, so it is registered once and
  // does nothing while no instance lives.
  static const bool registered = std::atexit(ClosePortAtExit) == 0;
  if (!registered) std::fprintf(stderr, "corvane: cannot close the port at exit: atexit failed\n");
  portToClose = &port;
  whenStuck = std::move(stuck);
  stuckAfter = wait;
  {
    const std::lock_guard lock(closing);
    closed = false;
  }
  previousHandler = qInstallMessageHandler(ClosePortOnWaylandLoss);
  previousFilter = QLoggingCategory::installFilter(KeepDefaultWarnings);
}

CloseAtExit::~CloseAtExit() {
  QLoggingCategory::installFilter(previousFilter);
  qInstallMessageHandler(previousHandler);
  portToClose = nullptr;
  whenStuck = nullptr;
}

}  // namespace app
