// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Paced.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <future>
#include <random>
#include <stdexcept>
#include <thread>

#include "support/Process.h"
#include "widgets/OutputLine.h"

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

// The X server's CPU so far, when there is one on this machine.
std::optional<double> XServerSeconds(const std::optional<pid_t>& server) {
  if (!server) return std::nullopt;
  return bench_support::TreeCpuSeconds(*server);
}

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
  const std::optional<pid_t> server = bench_support::XServerPid();
  const std::optional<double> serverBefore = XServerSeconds(server);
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
  if (serverBefore) share.xServerSeconds = *XServerSeconds(server) - *serverBefore;
  terminal.ResumeWatching();
  share.allArrived = terminal.state().strReceived.size() == total;
  return share;
}

CpuShare PacedReader(const Pace& pace, const StartReader& start) {
  pty::Pty device;
  const std::unique_ptr<bench_support::Child> reader = start(device.SlavePath());
  const Clock::time_point started = Clock::now();
  while (!bench_support::TreeHasOpen(reader->pid(), device.SlavePath())) {
    if (reader->Ended() || SecondsSince(started) > 10) throw std::runtime_error("the reader did not open the device");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past the reader's own start and first paints
  const std::optional<pid_t> server = bench_support::XServerPid();
  const std::optional<double> serverBefore = XServerSeconds(server);
  const double cpuBefore = reader->CpuSeconds();
  const Clock::time_point from = Clock::now();
  SendPaced(device, pace).get();
  CpuShare share;
  share.wallSeconds = SecondsSince(from);
  share.cpuSeconds = reader->CpuSeconds() - cpuBefore;
  if (serverBefore) share.xServerSeconds = *XServerSeconds(server) - *serverBefore;
  return share;
}

std::unique_ptr<bench_support::Child> StartCat(const std::string& device) {
  const int in = open(device.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (in < 0) throw std::runtime_error("cannot open " + device);
  try {
    auto cat = std::make_unique<bench_support::Child>(std::vector<std::string>{"cat"}, std::vector<std::string>{},
                                                      std::array<int, 3>{in, testkit::kDevNull, testkit::kInherited});
    close(in);
    return cat;
  } catch (...) {
    close(in);
    throw;
  }
}

std::unique_ptr<bench_support::Child> StartPicocomInXterm(const std::string& device) {
  return std::make_unique<bench_support::Child>(std::vector<std::string>{
      "xterm", "-geometry", "80x24+0+0", "-e", "picocom", "--quiet", "--baud", "115200", device});
}

}  // namespace rx
