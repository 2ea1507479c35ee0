// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency/Targets.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "app/Program.h"
#include "serial/PortMap.h"
#include "support/Figures.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"
#include "window/QtMainWindow.h"

namespace latency {
namespace {

// The words of the child's "window ..." line, each a whole number.
std::vector<long> Numbers(const std::string& line) {
  // Each `start` sits on the space before a word, so the leading "window" is skipped and a line
  // without a space gives an empty list. In "window 12 7", `start` is 6 and `end` is 9, which cuts
  // the two characters "12".
  std::vector<long> numbers;
  std::size_t start = line.find(' ');
  while (start != std::string::npos) {
    const std::size_t end = line.find(' ', start + 1);
    const std::string word = line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    const std::optional<long> number = bench_support::WholeNumber(word, 0, 0xFFFFFFFFL);
    if (!number) {
      std::string why = "Corvane's window line holds \"";
      why += word;
      why += "\", not a number: ";
      why += line;
      throw std::runtime_error(why);
    }
    numbers.push_back(*number);
    // After the last word `end` is npos, which ends the loop.
    start = end;
  }
  return numbers;
}

// Reads four numbers from index `n` with no bounds check, so the caller must check the count
// first.
Rect RectAt(const std::vector<long>& numbers, std::size_t n) {
  return {static_cast<int>(numbers[n]), static_cast<int>(numbers[n + 1]), static_cast<int>(numbers[n + 2]),
          static_cast<int>(numbers[n + 3])};
}

// `window` must be an ancestor of `widget` for mapTo. The result is in window coordinates, like
// the damage reports it is later compared with, and its order x, y, width, height is the one
// RectAt reads.
std::string Where(const QWidget* widget, const QWidget* window) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(widget->width()) + " " +
         std::to_string(widget->height());
}

// A folder that cannot be opened yields no entries and so counts as 0, the same as an empty one.
std::size_t FilesIn(const std::filesystem::path& folder) {
  std::error_code failed;
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder, failed)) ++count;
  return count;
}

std::string StatusText(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

}  // namespace

Target::~Target() {
  // The program goes before its lock folder does. Members are destroyed only after this body, so
  // without the reset the folder would be removed while the child object still existed.
  program.reset();
  if (!lockFolder.empty()) {
    // A removal that fails is ignored, since a destructor must not throw.
    std::error_code failed;
    std::filesystem::remove_all(lockFolder, failed);
  }
}

// The child says "window ID RX RY RW RH TX TY TW TH" once it is connected and
// shown: its window, and where in it the response and the output line are.
std::unique_ptr<Target> StartCorvane(const std::string& self) {
  auto target = std::make_unique<Target>();
  target->name = "Corvane";
  target->device = std::make_unique<pty::Pty>();
  target->blinks = true;
  // mkdtemp writes the real name over the Xs, so this must be a writable array; the child is then
  // given that name.
  char folder[] = "/tmp/corvane-latency-locks-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("cannot make a lock folder");
  target->lockFolder = folder;
  int pipeFds[2];
  // Close-on-exec keeps these descriptors out of other programs started later. A stray copy of the
  // write end would hold back the end of file that the read loop relies on.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  try {
    target->program = std::make_unique<bench_support::Child>(
        std::vector<std::string>{self, "--program", target->device->SlavePath(), folder},
        std::vector<std::string>{"QT_QPA_PLATFORM=xcb"},
        std::array<int, 3>{testkit::kDevNull, pipeFds[1], testkit::kInherited});
  } catch (...) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    throw;
  }
  // The parent's write end must be closed before reading. Otherwise a child that exits without
  // printing its line would leave the read below waiting forever.
  close(pipeFds[1]);
  std::string line;
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
  close(pipeFds[0]);
  // When RunCorvane returns 2, 3 or 4 it has printed no window line, so a failed start ends here.
  if (line.rfind("window ", 0) != 0) throw std::runtime_error("Corvane did not start: \"" + line + "\"");
  const std::vector<long> numbers = Numbers(line);
  // One window ID and two rectangles of four: the response line at indices 1 to 4, the output line
  // at 5 to 8.
  if (numbers.size() != 9) throw std::runtime_error("Corvane's window line has not 9 numbers: " + line);
  target->window = static_cast<xcb_window_t>(numbers[0]);
  target->received = RectAt(numbers, 1);
  target->typed = RectAt(numbers, 5);
  // The child prints its line only after the port is open, so this counts the locks of a live
  // connection.
  target->locksWhileConnected = FilesIn(target->lockFolder);
  return target;
}

bool EndCorvane(Target& corvane, std::string& seen) {
  const int status = corvane.program->Stop();
  const std::size_t left = FilesIn(corvane.lockFolder);
  seen = StatusText(status) + "; " + std::to_string(corvane.locksWhileConnected) + " lock file(s) while connected, " +
         std::to_string(left) + " after";
  // Exactly one lock must have been seen while connected; otherwise an empty folder afterwards
  // would prove nothing about its removal.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && corvane.locksWhileConnected == 1 && left == 0;
}

std::unique_ptr<Target> StartXterm(const std::string& self, InXterm what, int delayMs) {
  auto target = std::make_unique<Target>();
  target->name = what == InXterm::Picocom   ? "picocom in xterm"
                 : what == InXterm::Delayed ? "xterm, " + std::to_string(delayMs) + " ms delay"
                                            : "xterm running cat";
  target->echoes = what != InXterm::Picocom;
  target->device = std::make_unique<pty::Pty>();
  // The process ID and the enum value keep the xterms apart: process 4321 with Picocom gives
  // "corvane-latency-4321-2".
  const std::string report = std::filesystem::temp_directory_path() / ("corvane-latency-" + std::to_string(getpid()) +
                                                                       "-" + std::to_string(static_cast<int>(what)));
  // Repeated starts of one kind reuse the name, and a leftover file would be taken for the new
  // window's ID.
  std::filesystem::remove(report);
  const std::string device = target->device->SlavePath();
  // The shell writes the window ID before exec replaces it; the delayed reader writes its own in
  // RunDelayedCat.
  const std::string reader =
      what == InXterm::Delayed   ? "exec '" + self + "' --cat " + std::to_string(delayMs) + " " + device + " " + report
      : what == InXterm::Picocom ? "echo $WINDOWID > " + report + "; exec picocom --quiet --baud 115200 " + device
                                 : "echo $WINDOWID > " + report + "; exec cat " + device;
  // Below Corvane's window and apart from each other: with no window manager
  // every window opens at the top left, and a covered window is not drawn.
  const std::string geometry = what == InXterm::Delayed   ? "80x10+660+560"
                               : what == InXterm::Picocom ? "80x10+660+760"
                                                          : "80x10+0+560";
  target->program = std::make_unique<bench_support::Child>(
      std::vector<std::string>{"xterm", "-geometry", geometry, "-e", "sh", "-c", reader});
  // A file that is absent or still empty leaves `id` empty and the loop tries again, until ten
  // seconds pass or the child ends.
  const auto until = Clock::now() + std::chrono::seconds(10);
  std::string id;
  while (id.empty() && Clock::now() < until && !target->program->Ended()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(report);
    std::getline(in, id);
  }
  std::filesystem::remove(report);
  const std::optional<long> window = bench_support::WholeNumber(id, 1, 0xFFFFFFFFL);
  if (!window)
    throw std::runtime_error("xterm did not start (are xterm and picocom installed?), it said \"" + id + "\"");
  target->window = static_cast<xcb_window_t>(*window);
  return target;
}

int RunCorvane(int argc, char** argv, const std::string& device, const std::string& lockFolder) {
  const auto application = app::Application::Start(argc, argv);
  if (!application) return 2;
  app::Program program(serial::PortMap({device}, lockFolder));
  if (!program.start()) return 3;
  window::QtMainWindow& frmMain = program.corvane().frmMain();
  frmMain.connectAction()->trigger();
  if (!program.corvane().MSComm1().PortOpen()) return 4;
  frmMain.activateWindow();
  frmMain.outputLine()->setFocus();
  // Handles pending events, focus changes among them, before the harness is told that it may
  // start.
  QApplication::processEvents();
  std::printf("window %llu %s %s\n", static_cast<unsigned long long>(frmMain.winId()),
              Where(frmMain.responseLine(), &frmMain).c_str(), Where(frmMain.outputLine(), &frmMain).c_str());
  // Standard output is a pipe here and so fully buffered; unflushed, the line would stay in this
  // process while the parent waits for it.
  std::fflush(stdout);
  return QApplication::exec();
}

int RunDelayedCat(const std::string& device, int delayMs, const std::string& report) {
  // Without WINDOWID the report holds an empty line, which StartXterm treats as no answer yet.
  const char* window = std::getenv("WINDOWID");
  { std::ofstream(report) << (window != nullptr ? window : "") << '\n'; }
  // O_NOCTTY keeps the device from becoming this process's controlling terminal.
  const int fd = open(device.c_str(), O_RDONLY | O_NOCTTY);
  if (fd < 0) return 1;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    // The delay is exact only for a lone reply. With 50 ms, a piece arriving 10 ms after the first
    // is read at 50 and written at 100, 90 ms late.
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    if (write(STDOUT_FILENO, buffer, static_cast<std::size_t>(got)) != got) return 1;
  }
  return 0;
}

}  // namespace latency
