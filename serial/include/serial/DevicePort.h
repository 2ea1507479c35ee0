// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "pacing/Pace.h"
#include "serial/DeviceLock.h"
#include "serial/PortMap.h"
#include "terminal/SerialPort.h"
#include "terminal/SettingsText.h"

namespace serial {

class OutputQueue;
class Reader;

// The serial-port component over the kernel's tty interface, for the devices
// a PortMap gives. It owns the device from open to close: the lock
// (DeviceLock) and exclusive mode (TIOCEXCL), the line (termios, and
// termios2 for speeds with no B constant), the reading and the writing, the
// hang-up. Qt only wakes the window thread.
//
// OnComm is always raised from the event loop (a queued call or a zero
// timer), never from inside a notifier's signal, so a handler may close or
// reopen the port.
//
// Opening and reopening empty nothing the device holds: what a pty or a
// bridge kept while the port was closed is read and shown.
//
// Received bytes are read on a thread of the port's own and delivered as
// pacing::kReceive says (see pacing::Pace): at once after a quiet spell, once
// a frame while they keep coming, the last of a burst when the line has gone
// quiet; and at once whenever kHoldLimit bytes are waiting.
//
// Output never waits on the line: what the device does not take at once is
// queued, in order, and written on the window thread as the device becomes
// writable.
//
// A hang-up, a read error or a write error while open is a lost line: what
// had been read is delivered first (kEventReceive), then the port closes once
// and OnComm is raised with kEventLineLost.
//
// Closing hands the driver what it takes at once of the bytes still queued
// and drops the rest, so we never wait on a stalled line; the system may
// still spend a moment sending what the driver took (a slow UART's close is
// bounded by the driver's closing wait).
class DevicePort : public QObject, public terminal::SerialPort {
 public:
  // Bytes waiting are delivered at once from this many: a flood is not held,
  // as a frame of it would grow the reader's hold by megabytes, which a program
  // short of memory would lose before they reach the log. A line paced at
  // 4 Mbaud waits for less in a frame.
  static constexpr qint64 kHoldLimit = qint64{64} * 1024;

  explicit DevicePort(PortMap ports, QObject* parent = nullptr, pacing::Rate receive = pacing::kReceive,
                      pacing::Clock clock = pacing::SteadyClock());
  ~DevicePort() override;

  int CommPort() const override;
  void SetCommPort(int n) override;
  bool PortOpen() const override;
  void SetPortOpen(bool open) override;
  std::string Settings() const override;
  void SetSettings(std::string_view settings) override;
  void Output(std::string_view bytes) override;
  std::string Input() override;
  std::string InputBeforeClose() override;
  int CommEvent() const override;
  std::string LossDescription() const override;
  void SetOnComm(std::function<void()> handler) override;

  // Removes the open device's lock file now, if it is still ours; the port
  // stays open. Safe on any thread, at any time, while the window thread is
  // stuck too: for a process about to end without closing the port.
  void RemoveLockFileNow();

 private:
  void Open();
  void OpenDevice(const std::string& device, const std::string& shown, const terminal::LineSettings& settings);
  void Close();
  void CloseDevice();
  int descriptor() const { return lock_->descriptor(); }
  std::string ReadWaitingInSystem();
  void StartReader(const std::string& shown);
  void OnNotice();
  void OnWritable();
  void LoseLine(std::string description);
  void DeliverReceive();
  void DeliverLoss(unsigned opening);
  void Raise(int event);
  void RequireClosed() const;
  void RequireOpen() const;
  std::string PortName() const;

  PortMap ports_;
  std::optional<DeviceLock> lock_;  // the open device
  int commPort_ = 1;
  std::string settings_{terminal::kInitialSettings};
  int commEvent_ = 0;
  std::string device_;  // the device of the current or last opening, as messages show it
  std::string lossDescription_;
  std::string pendingLoss_;  // why the line was lost, until the loss is delivered
  std::function<void()> onComm_;
  unsigned openings_ = 0;  // tells a loss report from one of an earlier opening
  bool lossReported_ = false;
  const pacing::Rate receive_;
  const pacing::Clock clock_;
  std::unique_ptr<OutputQueue> output_;        // while open
  std::unique_ptr<Reader> reader_;             // while open
  std::unique_ptr<QSocketNotifier> notice_;    // the reader's news
  std::unique_ptr<QSocketNotifier> writable_;  // enabled while output_ holds bytes
  QTimer receiveTimer_;                        // a pending delivery of received bytes
  std::mutex claimMutex_;                      // guards claim_, which other threads read
  std::shared_ptr<LockFileClaim> claim_;       // the open device's lock file
};

}  // namespace serial
