// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Measures.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "rx/Paced.h"
#include "support/Process.h"

namespace rx {
namespace {

using Clock = std::chrono::steady_clock;

// How long after the writer has stopped the stream counts as over when no
// byte comes any more.
constexpr qint64 kQuietMs = 5000;

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The longest gap between two ticks of a 1 ms timer: how long the event
// loop was kept from anything else.
class GapMeter {
 public:
  GapMeter() {
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(1);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      longestNs_ = std::max(longestNs_, sinceTick_.nsecsElapsed());
      sinceTick_.restart();
    });
  }
  void start() {
    sinceTick_.start();
    ticker_.start();
  }
  double longestMs() const { return static_cast<double>(longestNs_) * 1e-6; }

 private:
  QTimer ticker_;
  QElapsedTimer sinceTick_;
  qint64 longestNs_ = 0;
};

// How far one stream got: the bytes held when the loop stopped, and the time
// from the first write to the last of them (0 when they did not all come).
struct Progress {
  std::size_t held = 0;
  double seconds = 0;
  double writerCpuSeconds = 0;  // the thread playing the device
};

// Runs the event loop while another thread writes the bytes into the device,
// until the controller holds as many or none has come for kQuietMs after the
// writer stopped. Records the size of each chunk that arrived.
Progress RunStream(WiredTerminal& terminal, pty::Pty& device, std::string_view bytes,
                   std::vector<std::size_t>& chunks) {
  QEventLoop loop;
  QElapsedTimer sinceGrowth;
  Clock::time_point end{};
  std::size_t held = terminal.state().strReceived.size();
  terminal.SetAfterComm([&] {
    const std::size_t now = terminal.state().strReceived.size();
    if (now == held) return;
    chunks.push_back(now - held);
    held = now;
    sinceGrowth.restart();
    if (held >= bytes.size()) {
      end = Clock::now();
      loop.quit();
    }
  });

  double writerCpu = 0;
  std::future<Clock::time_point> writer;
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    const bool writerDone = writer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (writerDone && sinceGrowth.elapsed() > kQuietMs) loop.quit();
  });
  sinceGrowth.start();
  writer = std::async(std::launch::async, [&] {
    const double cpuBefore = bench_support::ThreadCpuSeconds();
    const Clock::time_point start = Clock::now();
    device.WriteAll(bytes);
    writerCpu = bench_support::ThreadCpuSeconds() - cpuBefore;
    return start;
  });
  watchdog.start(100);
  loop.exec();
  terminal.SetAfterComm({});
  const Clock::time_point start = writer.get();
  return {held, held >= bytes.size() ? SecondsBetween(start, end) : 0, writerCpu};
}

}  // namespace

StreamResult StreamThrough(WiredTerminal& terminal, pty::Pty& device, std::string_view bytes,
                           std::size_t baselineResident) {
  bench_support::ReturnFreeMemory();
  bench_support::ResetPeakResident();
  terminal.resetHandlerClock();
  terminal.paintClock().reset();
  const double cpuBefore = bench_support::ThreadCpuSeconds();
  const double processCpuBefore = bench_support::ProcessCpuSeconds();
  GapMeter gaps;
  gaps.start();

  StreamResult result;
  const Progress progress = RunStream(terminal, device, bytes, result.chunks);
  result.held = progress.held;
  result.seconds = progress.seconds;
  result.longestGapMs = gaps.longestMs();
  const std::size_t peak = bench_support::PeakResidentBytes();
  result.peakBytes = peak - std::min(peak, baselineResident);
  result.handlerSeconds = terminal.handlerSeconds();
  result.paintSeconds = terminal.paintClock().seconds();
  result.paints = terminal.paintClock().paints();
  result.mainCpuSeconds = bench_support::ThreadCpuSeconds() - cpuBefore;
  result.cpuSeconds = bench_support::ProcessCpuSeconds() - processCpuBefore - progress.writerCpuSeconds;
  return result;
}

double PlainReaderSeconds(std::string_view bytes) {
  pty::Pty pty;
  auto reader = std::async(std::launch::async, [&] {
    pty.DrainSlave(bytes.size());
    return Clock::now();
  });
  auto writer = std::async(std::launch::async, [&] {
    const Clock::time_point start = Clock::now();
    pty.WriteAll(bytes);
    return start;
  });
  const Clock::time_point start = writer.get();
  return SecondsBetween(start, reader.get());
}

CatResult CatThrough(std::string_view bytes) {
  pty::Pty device;
  const std::unique_ptr<bench_support::Child> cat = StartCat(device.SlavePath());
  while (!bench_support::TreeHasOpen(cat->pid(), device.SlavePath())) {
    if (cat->Ended()) throw std::runtime_error("cat ended before it read");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A descriptor of our own on the slave side, never read: it tells how much
  // of what was written cat has not read yet.
  const int queue = open(device.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (queue < 0) throw std::runtime_error("cannot open " + device.SlavePath());
  const double cpuBefore = cat->CpuSeconds();
  const Clock::time_point start = Clock::now();
  device.WriteAll(bytes);
  int unread = 0;
  while (ioctl(queue, FIONREAD, &unread) == 0 && unread > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  CatResult result{SecondsBetween(start, Clock::now()), cat->CpuSeconds() - cpuBefore};
  close(queue);
  return result;
}

}  // namespace rx
