// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Paced.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <random>
#include <stdexcept>
#include <thread>

#include "support/Process.h"
#include "widgets/OutputLine.h"

extern char** environ;

namespace rx {
namespace {

using Clock = std::chrono::steady_clock;

// How long after the device has stopped the last bytes may take to arrive.
constexpr auto kDrain = std::chrono::seconds(5);

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::size_t TotalBytes(const Pace& pace) {
  return static_cast<std::size_t>(std::llround(pace.bytesPerSecond * pace.seconds));
}

// Plays the device on its own thread: piece k goes out at k / piecesPerSecond
// seconds after the start, on the clock rather than after the previous piece,
// so that a late write does not slow the pace. Returns the CPU the thread used.
std::future<double> SendPaced(pty::Pty& device, const Pace& pace) {
  return std::async(std::launch::async, [&device, pace] {
    const double cpuBefore = bench_support::ThreadCpuSeconds();
    std::mt19937_64 generator(20240601);
    auto pieces = static_cast<std::size_t>(std::llround(pace.piecesPerSecond * pace.seconds));
    const std::size_t total = TotalBytes(pace);
    const Clock::time_point start = Clock::now();
    std::size_t sent = 0;
    if (total == 0) pieces = 0;
    std::string piece;
    for (std::size_t k = 1; k <= pieces; ++k) {
      piece.resize(total * k / pieces - sent);
      for (char& byte : piece) byte = static_cast<char>(generator() & 0xFF);
      std::this_thread::sleep_until(start +
                                    std::chrono::duration<double>(static_cast<double>(k - 1) / pace.piecesPerSecond));
      device.WriteAll(piece);
      sent += piece.size();
    }
    // The stretch measured lasts the whole pace, the last piece's period included.
    std::this_thread::sleep_until(start + std::chrono::duration<double>(pace.seconds));
    return bench_support::ThreadCpuSeconds() - cpuBefore;
  });
}

// The time a single-threaded process has run on a CPU, from the scheduler's
// own account (nanoseconds, where /proc/<pid>/stat counts 10 ms ticks).
double ScheduledSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  if (!(schedstat >> nanoseconds)) throw std::runtime_error("cannot read /proc/" + std::to_string(pid) + "/schedstat");
  return nanoseconds * 1e-9;
}

// cat < slave > /dev/null, until Stop.
class Cat {
 public:
  explicit Cat(const std::string& slave) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, slave.c_str(), O_RDONLY | O_NOCTTY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("cat"), nullptr};
    const int failed = posix_spawnp(&pid_, "cat", &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) throw std::runtime_error("cannot start cat");
  }
  ~Cat() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  Cat(const Cat&) = delete;
  Cat& operator=(const Cat&) = delete;

  double cpuSeconds() const { return ScheduledSeconds(pid_); }

 private:
  pid_t pid_ = -1;
};

// Makes the window the active one with the output line focused, as when the
// user has just connected and is about to type; waits up to a second for the
// window system to agree.
void FocusOutputLine(WiredTerminal& terminal) {
  window::QtMainWindow& frmMain = terminal.frmMain();
  frmMain.activateWindow();
  const Clock::time_point start = Clock::now();
  while (!frmMain.isActiveWindow() && SecondsSince(start) < 1) QApplication::processEvents(QEventLoop::AllEvents, 10);
  frmMain.outputLine()->setFocus();
  QApplication::processEvents();
  if (!frmMain.outputLine()->hasFocus()) throw std::runtime_error("the output line did not get the focus");
  // What the program does once, on the line's first focus (the compose table
  // read for the first key), is no part of a stream's cost; a user connects
  // long after it.
  const Clock::time_point focused = Clock::now();
  while (SecondsSince(focused) < 0.3) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

CpuShare PacedTerminal(WiredTerminal& terminal, pty::Pty& device, const Pace& pace) {
  terminal.ClearResponse();
  FocusOutputLine(terminal);
  terminal.ShowNow();
  const std::size_t total = TotalBytes(pace);

  QEventLoop loop;
  bool deviceDone = false;
  terminal.SetAfterComm([&] {
    if (deviceDone && terminal.state().strReceived.size() >= total) loop.quit();
  });
  terminal.PauseWatching();
  terminal.paintClock().reset();
  const double cpuBefore = bench_support::ProcessCpuSeconds();
  const Clock::time_point start = Clock::now();
  std::future<double> sender = SendPaced(device, pace);
  // The device's end is seen from the loop, so that no other thread wakes it.
  QTimer end;
  end.setSingleShot(true);
  QObject::connect(&end, &QTimer::timeout, [&] {
    // Inside a box's own loop when one came: let the watcher dismiss it.
    if (QApplication::activeModalWidget() != nullptr) terminal.ResumeWatching();
    if (sender.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return end.start(10);
    deviceDone = true;
    if (terminal.state().strReceived.size() >= total) return loop.quit();
    QTimer::singleShot(kDrain, &loop, &QEventLoop::quit);
  });
  end.start(static_cast<int>(pace.seconds * 1000));
  loop.exec();
  terminal.SetAfterComm({});
  CpuShare share;
  share.wallSeconds = SecondsSince(start);
  share.cpuSeconds = bench_support::ProcessCpuSeconds() - cpuBefore - sender.get();
  share.paints = terminal.paintClock().paints();
  terminal.ResumeWatching();
  share.allArrived = terminal.state().strReceived.size() == total;
  return share;
}

CpuShare PacedCat(const Pace& pace) {
  pty::Pty device;
  const Cat cat(device.SlavePath());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // past cat's own start
  const double cpuBefore = cat.cpuSeconds();
  const Clock::time_point start = Clock::now();
  SendPaced(device, pace).get();
  CpuShare share;
  share.wallSeconds = SecondsSince(start);
  share.cpuSeconds = cat.cpuSeconds() - cpuBefore;
  return share;
}

}  // namespace rx
