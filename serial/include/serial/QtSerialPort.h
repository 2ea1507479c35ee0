// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pacing/Pacer.h"
#include "serial/DeviceLock.h"
#include "serial/PortMap.h"
#include "terminal/SerialPort.h"

namespace serial {

class Reader;

// The serial-port component over QSerialPort, for the devices a PortMap gives.
//
// OnComm is always raised from the event loop (a queued call or a zero
// timer), never from inside one of QSerialPort's signals, so a handler may
// close or reopen the port.
//
// Received bytes are read on a thread of the port's own and delivered when
// the line goes quiet for kReceiveQuiet, or with the first bytes after a
// receive frame while they keep coming, and at once whenever kHoldLimit bytes
// are waiting (see pacing::Schedule).
//
// A read or write error while open is a lost line: what had been read is
// delivered first (kEventReceive), then the port closes once and OnComm is
// raised with kEventLineLost. QSerialPort keeps reporting a hung-up
// device hundreds of thousands of times a second until it is closed; only the
// first report counts.
//
// Opening locks the device for the program (a DeviceLock in the port map's
// lock folder) before QSerialPort sees it, and every way the port closes,
// a loss included, lets it go.
//
// Closing hands the driver what it takes at once of the bytes still queued
// and drops the rest, so we never wait on a stalled line; the system may
// still spend a moment sending what the driver took (a slow UART's close is
// bounded by the driver's closing wait).
class QtSerialPort : public QObject, public terminal::SerialPort {
 public:
  // A stream that never goes quiet raises OnComm once per frame: a device
  // sending 100 pieces a second then costs 10 deliveries and paints a second
  // instead of 100. A frame of the response line's repaints
  // (widgets::ResponseLine), so that each delivery of a stream is painted at
  // once.
  static constexpr std::chrono::milliseconds kReceiveFrame{100};
  // How long the line must be quiet before what came is delivered: the last
  // bytes of a reply show this long after they came, within a display frame
  // with the paint. Longer than the gaps of a stream of 100 pieces a second,
  // so that such a stream is still delivered once a frame.
  static constexpr std::chrono::milliseconds kReceiveQuiet{14};
  // Bytes waiting are delivered at once from this many: a flood is not held,
  // as a frame of it would grow Qt's buffer by megabytes, which a program
  // short of memory would lose before they reach the log. A line paced at
  // 4 Mbaud waits for less in a frame.
  static constexpr qint64 kHoldLimit = 64 * 1024;

  explicit QtSerialPort(PortMap ports, QObject* parent = nullptr,
                        std::chrono::milliseconds receiveFrame = kReceiveFrame,
                        std::chrono::milliseconds receiveQuiet = kReceiveQuiet,
                        pacing::Pacer::Clock clock = pacing::Pacer::SteadyClock());
  ~QtSerialPort() override;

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

 private:
  void Open();
  void OpenDevice(const std::string& device);
  void Close();
  void CloseDevice();
  void FlushWithoutBlocking();
  void OnError(QSerialPort::SerialPortError error);
  std::string ReadWaitingInSystem();
  void StartReader();
  void OnNotice();
  void DeliverReceive();
  void DeliverLoss(unsigned opening);
  void Raise(int event);
  void RequireClosed() const;
  void RequireOpen() const;
  std::string PortName() const;

  PortMap ports_;
  QSerialPort port_;
  std::optional<DeviceLock> lock_;  // held while port_ is open
  int comm_port_ = 1;
  std::string settings_{terminal::kInitialSettings};
  int comm_event_ = 0;
  std::string device_;  // the device of the current or last opening, as messages show it
  std::string loss_description_;
  std::function<void()> on_comm_;
  unsigned openings_ = 0;       // tells a loss report from one of an earlier opening
  bool own_operation_ = false;  // errors while we open or close are not a loss
  bool loss_reported_ = false;
  const std::chrono::milliseconds receive_frame_;
  const std::chrono::milliseconds receive_quiet_;
  const pacing::Pacer::Clock clock_;
  std::unique_ptr<Reader> reader_;           // while port_ is open
  std::unique_ptr<QSocketNotifier> notice_;  // the reader's news
  QTimer receive_timer_;                     // a pending delivery of received bytes
};

}  // namespace serial
