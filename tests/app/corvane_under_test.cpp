// SPDX-License-Identifier: GPL-3.0-or-later
// corvane-under-test DEVICE... [--headroom-mb N]
//
// The program main() runs (app::Program), on the devices given (COM1 first),
// connected to COM1, for tests that need a real process. It says "connected" on
// standard output once COM1 is open, writes each message box as
// "message TITLE: TEXT" (line breaks as "|") and answers it with OK, or Yes
// where it asks (a save onto an existing file replaces it), answers
// "status" on standard input with "status PANEL1|BYTES RECEIVED", and closes
// the window, as a user would, when standard input ends. Stop signals, a
// broken display connection and its window destroyed from outside end it as
// they end the program.
//
// --headroom-mb N limits the process's address space, once connected, to what
// it uses then plus N megabytes.
//
// More commands on standard input, each what a user or the system would do:
//   headroom N       limits the address space as --headroom-mb does, now
//   copy-all         Copy All Received
//   select-copy      Ctrl+A, then Ctrl+C on the response line
//   output N         puts N letters in the output line
//   copy-output      selects the output line and copies
//   copy-selection   selects the response line and releases the mouse button
//                    over it, which copies to the primary selection
//   clipboard        answers "clipboard TEXT", the clipboard's text
//   selection        answers "selection TEXT", the primary selection's text
//   save PATH        Save Received Bytes, answering the dialog with PATH
//   decorations      answers "decorations FRAMELESS TITLEBAR MARGINS": whether
//                    the window asks for no frame, draws its own title bar,
//                    and the top of the frame Qt draws around it, in pixels
//   throw KIND       an event handler throws std::bad_alloc (KIND "bad_alloc")
//                    or a std::runtime_error saying KIND
//   read             answers "read TEXT", the response line's text as a
//                    screen reader reads it, or "read (no text)" when the
//                    line offers a screen reader none
#include <sys/resource.h>
#include <unistd.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QWindow>

#include <cstdio>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Program.h"
#include "testkit/ModalWatcher.h"
#include "testkit/SaveDialogAnswer.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"

namespace {

std::size_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return std::stoul(line.substr(7)) * 1024;  // kB
  }
  return 0;
}

bool LimitAddressSpace(std::size_t headroomMb) {
  const rlim_t limit = AddressSpaceInUse() + headroomMb * 1024 * 1024;
  const rlimit value{limit, limit};
  return setrlimit(RLIMIT_AS, &value) == 0;
}

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void PressKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&widget, &press);
}

// Carries out one command line other than "status".
void Run(app::Corvane& corvane, const std::string& line) {
  const std::size_t space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
  widgets::ResponseLine& response = *corvane.frmMain().responseLine();
  widgets::OutputLine& output = *corvane.frmMain().outputLine();
  if (command == "headroom") {
    if (!LimitAddressSpace(std::stoul(argument))) Say("headroom failed");
  } else if (command == "copy-all") {
    response.copyAll();
  } else if (command == "select-copy") {
    PressKey(response, Qt::Key_A, Qt::ControlModifier);
    PressKey(response, Qt::Key_C, Qt::ControlModifier);
  } else if (command == "output") {
    corvane.frmMain().SetOutputText(std::string(std::stoul(argument), 'A'));
  } else if (command == "copy-output") {
    output.selectAll();
    output.copy();
  } else if (command == "copy-selection") {
    response.selectAll();
    const QPointF middle = QRectF(response.rect()).center();
    QMouseEvent release(QEvent::MouseButtonRelease, middle, response.mapToGlobal(middle), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&response, &release);
  } else if (command == "clipboard") {
    Say("clipboard " + QGuiApplication::clipboard()->text().toStdString());
  } else if (command == "selection") {
    Say("selection " + QGuiApplication::clipboard()->text(QClipboard::Selection).toStdString());
  } else if (command == "save") {
    const testkit::SaveDialogAnswer answer(QString::fromStdString(argument));
    emit response.saveRequested();
  } else if (command == "decorations") {
    const QWindow* handle = corvane.frmMain().windowHandle();
    Say("decorations " + std::to_string(corvane.frmMain().windowFlags().testFlag(Qt::FramelessWindowHint)) + " " +
        std::to_string(corvane.frmMain().drawsOwnTitleBar()) + " " +
        std::to_string(handle == nullptr ? -1 : handle->frameMargins().top()));
  } else if (command == "read") {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&response);
    QAccessibleTextInterface* text = read != nullptr ? read->textInterface() : nullptr;
    Say("read " + (text == nullptr ? std::string("(no text)") : text->text(0, text->characterCount()).toStdString()));
  } else if (command == "throw") {
    if (argument == "bad_alloc") throw std::bad_alloc();
    throw std::runtime_error(argument);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto application = app::Application::Start(argc, argv);
  if (!application) return 2;
  std::vector<std::string> devices;
  std::size_t headroomMb = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--headroom-mb" && i + 1 < argc) {
      headroomMb = std::stoul(argv[++i]);
    } else {
      devices.push_back(arg);
    }
  }

  testkit::ModalWatcher watcher([&watcher] {
    const auto& box = watcher.seen().back();
    Say("message " + box.title.toStdString() + ": " + QString(box.text).replace('\n', '|').toStdString());
  });

  app::Program program{serial::PortMap(devices)};
  if (!program.start()) return 3;
  app::Corvane& corvane = program.corvane();
  corvane.frmMain().connectAction()->trigger();
  if (!corvane.MSComm1().PortOpen()) return 4;
  if (headroomMb > 0 && !LimitAddressSpace(headroomMb)) return 5;

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      input.setEnabled(false);
      corvane.frmMain().close();
      return;
    }
    pending.append(buffer, static_cast<std::size_t>(got));
    // Off while the commands run: a dialog they open runs the event loop, and
    // the end of input read in there would close the window behind the
    // dialog, which no user can do (the window takes no close while a dialog
    // blocks it). The program would then wait with no window.
    input.setEnabled(false);
    const QScopeGuard enable([&input] { input.setEnabled(true); });
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);  // first: a command may throw
      if (line == "status") {
        Say("status " + corvane.frmMain().statusPanel(terminal::kConnectionPanel).toStdString() + "|" +
            std::to_string(corvane.state().strReceived.size()));
      } else {
        Run(corvane, line);
      }
    }
  });
  Say("connected");
  return QApplication::exec();
}
