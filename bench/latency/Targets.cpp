// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency/Targets.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "app/Program.h"
#include "serial/PortMap.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"
#include "window/QtMainWindow.h"

namespace latency {
namespace {

pid_t Spawn(const std::vector<std::string>& args, int out) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (out >= 0) dup2(out, STDOUT_FILENO);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

std::string Field(const std::string& line, std::size_t n) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < n; ++i) start = line.find(' ', start) + 1;
  return line.substr(start, line.find(' ', start) - start);
}

Rect RectAt(const std::string& line, std::size_t n) {
  return {std::stoi(Field(line, n)), std::stoi(Field(line, n + 1)), std::stoi(Field(line, n + 2)),
          std::stoi(Field(line, n + 3))};
}

std::string Where(const QWidget* widget, const QWidget* window) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(widget->width()) + " " +
         std::to_string(widget->height());
}

}  // namespace

Target::~Target() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}

// The child says "window ID RX RY RW RH TX TY TW TH" once it is connected and
// shown: its window, and where in it the response and the output line are.
std::unique_ptr<Target> StartCorvane(const std::string& self) {
  auto target = std::make_unique<Target>();
  target->name = "Corvane";
  target->device = std::make_unique<pty::Pty>();
  target->blinks = true;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  target->pid = Spawn({self, "--program", target->device->SlavePath()}, pipeFds[1]);
  close(pipeFds[1]);
  std::string line;
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
  close(pipeFds[0]);
  if (line.rfind("window ", 0) != 0) throw std::runtime_error("Corvane did not start: \"" + line + "\"");
  target->window = static_cast<xcb_window_t>(std::stoul(Field(line, 1)));
  target->received = RectAt(line, 2);
  target->typed = RectAt(line, 6);
  return target;
}

std::unique_ptr<Target> StartXterm(const std::string& self, int delayMs) {
  auto target = std::make_unique<Target>();
  target->name = delayMs > 0 ? "xterm, " + std::to_string(delayMs) + " ms delay" : "xterm running cat";
  target->device = std::make_unique<pty::Pty>();
  const std::string report = std::filesystem::temp_directory_path() /
                             ("corvane-latency-" + std::to_string(getpid()) + "-" + std::to_string(delayMs));
  std::filesystem::remove(report);
  const std::string device = target->device->SlavePath();
  const std::string reader = delayMs > 0
                                 ? "exec '" + self + "' --cat " + std::to_string(delayMs) + " " + device + " " + report
                                 : "echo $WINDOWID > " + report + "; exec cat " + device;
  // Below Corvane's window and apart from each other: with no window manager
  // every window opens at the top left, and a covered window is not drawn.
  const std::string geometry = delayMs > 0 ? "80x10+660+560" : "80x10+0+560";
  target->pid = Spawn({"xterm", "-geometry", geometry, "-e", "sh", "-c", reader}, -1);
  const auto until = Clock::now() + std::chrono::seconds(10);
  std::string id;
  while (id.empty() && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(report);
    std::getline(in, id);
  }
  std::filesystem::remove(report);
  if (id.empty()) throw std::runtime_error("xterm did not start (is it installed?)");
  target->window = static_cast<xcb_window_t>(std::stoul(id));
  return target;
}

int RunCorvane(int argc, char** argv, const std::string& device) {
  const auto application = app::Application::Start(argc, argv);
  if (!application) return 2;
  app::Program program{serial::PortMap({device})};
  app::Corvane& corvane = program.corvane();
  if (!corvane.start()) return 3;
  window::QtMainWindow& frmMain = corvane.frmMain();
  frmMain.connectAction()->trigger();
  if (!corvane.MSComm1().PortOpen()) return 4;
  frmMain.activateWindow();
  frmMain.outputLine()->setFocus();
  QApplication::processEvents();
  std::printf("window %llu %s %s\n", static_cast<unsigned long long>(frmMain.winId()),
              Where(frmMain.responseLine(), &frmMain).c_str(), Where(frmMain.outputLine(), &frmMain).c_str());
  std::fflush(stdout);
  return QApplication::exec();
}

int RunDelayedCat(const std::string& device, int delayMs, const std::string& report) {
  const char* window = std::getenv("WINDOWID");
  { std::ofstream(report) << (window != nullptr ? window : "") << '\n'; }
  const int fd = open(device.c_str(), O_RDONLY | O_NOCTTY);
  if (fd < 0) return 1;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    if (write(STDOUT_FILENO, buffer, static_cast<std::size_t>(got)) != got) return 1;
  }
  return 0;
}

}  // namespace latency
