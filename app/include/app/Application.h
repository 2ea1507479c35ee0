// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "widgets/Accessibility.h"

namespace app {

// The QApplication the program runs on, with what a process needs to live
// through what the system does to it:
// - an exception that escapes an event handler (an allocation deep in Qt, a
//   controller's handler, the serial port's delivery, a widget's own) ends
//   that event, not the program: the user is told in a box, after the event
//   has unwound, and the program runs on with everything it held. The
//   controller catches what its handlers fail at, before it can unwind
//   through Qt's code; this is the last resort for the rest;
// - a write to a closed pipe (SIGPIPE) or past the file-size limit (SIGXFSZ)
//   fails with an error the caller reports, instead of ending the program
//   with its received bytes and its lock file left behind;
// - under X11 the window's pixels go to the X server over the socket, not in
//   shared memory, whose waits made every repaint a round trip to the server;
// - the first key typed does not wait while Qt's compose input context reads
//   the locale's compose table: it is read when the focus first reaches a
//   line;
// - under Wayland, once the event loop has ended, a teardown of Qt's that
//   hangs ends the process after 3 s;
// - a screen reader reads the widgets as they are meant to be read
//   (widgets::Accessibility), from the first window on.
class Application : public QApplication {
 public:
  // The application, unless the process is short of what a window needs (file
  // descriptors, a display): then nothing, after a line on stderr that says
  // why. The process should then end with a non-zero status.
  static std::unique_ptr<Application> Start(int& argc, char** argv);

  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  Application(int& argc, char** argv);

  void failed(const char* description) noexcept;
  void showFailure();

  std::string failure_;
  bool failureShown_ = false;  // a box is queued or open: later failures only go to stderr
  bool quitting_ = false;      // the event loop has ended
  widgets::Accessibility accessibility_;
};

}  // namespace app
