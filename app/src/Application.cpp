// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QtGlobal>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <thread>

#include "ComposeWarmUp.h"
#include "StartupLimits.h"
#include "terminal/Texts.h"

namespace app {

namespace {

// Under X11 Qt hands the window's pixels to the X server in shared memory,
// and before it paints again a part it has handed over, it waits for the
// server to be done with it: a round trip to the server, and a wake-up of
// Qt's X event thread, for every repaint. Sent over the socket instead, the
// pixels of a line's text area (some 100 KB) cost less than the wait, for a
// key, for the idle window and for a streaming line (docs/PERFORMANCE.md).
// A repaint of the whole window, as on a resize, costs a copy of its pixels
// more. Qt reads the variable once, when it connects to the
// display; a value the user set is left as it is.
void SendPixelsOverTheSocket() {
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

}  // namespace

// The signals first: Qt writes to stderr while it starts, and so may this.
std::unique_ptr<Application> Application::Start(int& argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  if (!EnoughDescriptors()) return nullptr;
  SendPixelsOverTheSocket();
  const FatalQtErrorsExit whileConnecting;
  return std::unique_ptr<Application>(new Application(argc, argv));
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Corvane"));
  // Task bars and docks match the window to corvane.desktop by this name.
  setDesktopFileName(QStringLiteral("corvane"));
  connect(this, &QCoreApplication::aboutToQuit, this, [this] { quitting_ = true; });
  WarmComposeTableOnFirstFocus(*this);
}

// Qt 6.4's Wayland client can deadlock while it is taken down: the display
// waits for its event thread, which waits in libwayland for a read the
// window thread prepared and never made. By then the port is closed and
// nothing of the program is left, and the event loop ended, as every way
// out of it here does, with status 0; so a teardown that hangs ends the
// process with that status rather than leave it running with no window.
Application::~Application() {
  if (!quitting_ || !platformName().startsWith(QLatin1String("wayland"))) return;
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::fputs("corvane: Qt's Wayland client hung while closing; ended\n", stderr);
    std::_Exit(EXIT_SUCCESS);
  }).detach();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    failed(terminal::texts::kOutOfMemory);
  } catch (const std::exception& error) {
    failed(error.what());
  } catch (...) {
    failed(terminal::texts::kCouldNotFinish);
  }
  return false;
}

// Runs inside a catch, maybe with no memory to spare: whatever fails here is
// given up on, as an exception from here would end the program.
void Application::failed(const char* description) noexcept {
  std::fprintf(stderr, "corvane: an event was not handled: %s\n", description);
  if (failureShown_) return;
  try {
    failure_ = description;
    failureShown_ = true;
    // Queued, so the box opens once the failed event has unwound, not in
    // the middle of whatever that event left half done.
    QMetaObject::invokeMethod(
        this, [this] { showFailure(); }, Qt::QueuedConnection);
  } catch (...) {
    failureShown_ = false;
  }
}

void Application::showFailure() {
  QMessageBox box(activeWindow());
  box.setWindowTitle(QString::fromUtf8(terminal::texts::kAppTitle));
  box.setText(QString::fromStdString(failure_));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  failureShown_ = false;
}

}  // namespace app
