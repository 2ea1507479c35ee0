// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/DevicePort.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "Line.h"
#include "OutputQueue.h"
#include "Reader.h"
#include "notation/notation.h"
#include "serial/LineCannotCarryOut.h"
#include "serial/OpenFailure.h"
#include "terminal/SerialError.h"
#include "terminal/SettingsText.h"

namespace serial {
namespace {

std::string WriteFailure(int code) { return "writing to it failed (" + std::string(std::strerror(code)) + ")"; }

}  // namespace

DevicePort::DevicePort(PortMap ports, QObject* parent, pacing::Rate receive, pacing::Clock clock)
    : QObject(parent), ports_(std::move(ports)), receive_(receive), clock_(std::move(clock)) {
  receiveTimer_.setSingleShot(true);
  receiveTimer_.setInterval(0);
  connect(&receiveTimer_, &QTimer::timeout, this, &DevicePort::DeliverReceive);
}

DevicePort::~DevicePort() { Close(); }

int DevicePort::CommPort() const { return commPort_; }

void DevicePort::SetCommPort(int n) {
  if (n < 1 || n > terminal::kPortCount) {
    throw terminal::SerialError(
        terminal::kInvalidPortNumber,
        "There is no port " + std::to_string(n) + "; the ports are 1 to " + std::to_string(terminal::kPortCount) + ".");
  }
  RequireClosed();
  commPort_ = n;
}

bool DevicePort::PortOpen() const { return lock_.has_value(); }

void DevicePort::SetPortOpen(bool open) {
  if (open) {
    Open();
  } else {
    Close();
  }
}

std::string DevicePort::Settings() const { return settings_; }

void DevicePort::SetSettings(std::string_view settings) {
  RequireClosed();
  settings_ = settings;
}

void DevicePort::Output(std::string_view bytes) {
  RequireOpen();
  if (bytes.empty()) return;
  if (const int code = output_->Send(descriptor(), bytes); code != 0) {
    LoseLine(WriteFailure(code));
    return;
  }
  if (!output_->empty()) writable_->setEnabled(true);
}

std::string DevicePort::Input() {
  RequireOpen();
  return reader_->Take();
}

// The reader reads nothing more from here on: what it would read before the
// close would be dropped by it. Should the close not follow (the caller
// failed on the way), it reads on from the next pass of the event loop.
std::string DevicePort::InputBeforeClose() {
  RequireOpen();
  reader_->Pause();
  QTimer::singleShot(0, this, [this, opening = openings_] {
    if (opening == openings_ && reader_) reader_->Resume();
  });
  std::string bytes = reader_->Take();
  bytes += ReadWaitingInSystem();
  return bytes;
}

// What the system holds for the port, without waiting: the last close of a
// tty drops it. A device that keeps sending could keep this busy for ever, so
// it reads what is there now and a little more at most.
std::string DevicePort::ReadWaitingInSystem() {
  constexpr std::size_t kMost = 4 * kHoldLimit;
  std::string bytes;
  int waiting = 0;
  while (bytes.size() < kMost && ::ioctl(descriptor(), FIONREAD, &waiting) == 0 && waiting > 0) {
    const std::size_t had = bytes.size();
    bytes.resize(had + std::min<std::size_t>(static_cast<std::size_t>(waiting), kMost - had));
    const ssize_t got = ::read(descriptor(), bytes.data() + had, bytes.size() - had);
    bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got <= 0) break;
  }
  return bytes;
}

int DevicePort::CommEvent() const { return commEvent_; }

std::string DevicePort::LossDescription() const { return lossDescription_; }

void DevicePort::SetOnComm(std::function<void()> handler) { onComm_ = std::move(handler); }

void DevicePort::RemoveLockFileNow() {
  std::shared_ptr<LockFileClaim> claim;
  {
    const std::lock_guard lock(claimMutex_);
    claim = claim_;
  }
  if (claim) claim->Remove();
}

void DevicePort::Open() {
  if (PortOpen()) throw terminal::SerialError(terminal::kPortAlreadyOpen, PortName() + " is already open.");
  const std::string device = ports_.Device(commPort_);
  if (device.empty()) {
    throw terminal::SerialError(terminal::kNoDevice,
                                "No device is assigned to " + PortName() + "; set CORVANE_PORTS to name one.");
  }
  // Messages show the path in the ASCII view's notation: a newline or an
  // escape sequence in CORVANE_PORTS must not act in a message box.
  const std::string shown = notation::RenderEscaped(device);
  const terminal::ParsedSettings parsed = terminal::SettingsToOpen(settings_, LineCannotCarryOut);
  if (!parsed.settings) {
    throw terminal::SerialError(terminal::kInvalidSettings, "Cannot open " + shown + " with the settings \"" +
                                                                settings_ + "\": " + parsed.error + ".");
  }
  OpenDevice(device, shown, *parsed.settings);
  device_ = shown;
  ++openings_;
  lossReported_ = false;
  lossDescription_.clear();
}

// Exclusive mode keeps out every later open but root's, also of programs
// that take neither the lock file nor the flock.
void DevicePort::OpenDevice(const std::string& device, const std::string& shown,
                            const terminal::LineSettings& settings) {
  try {
    lock_.emplace(device, ports_.LockFolder());
  } catch (const std::system_error& failed) {
    throw OpenFailure(shown, settings_, failed.code().value());
  }
  try {
    if (::ioctl(descriptor(), TIOCEXCL) != 0) throw OpenFailure(shown, settings_, errno);
    if (const int code = SetLine(descriptor(), settings); code != 0) throw OpenFailure(shown, settings_, code);
    output_ = std::make_unique<OutputQueue>();
    StartReader(shown);
  } catch (...) {
    CloseDevice();  // the lock and exclusive mode go with a failed open
    throw;
  }
  const std::lock_guard lock(claimMutex_);
  claim_ = lock_->claim();
}

void DevicePort::StartReader(const std::string& shown) {
  try {
    reader_ = std::make_unique<Reader>(descriptor(), receive_, static_cast<std::size_t>(kHoldLimit), clock_);
  } catch (const std::system_error& failed) {
    throw terminal::SerialError(terminal::kPortNotAvailable, "Cannot read from " + shown + ": " + failed.what() + ".");
  }
  notice_ = std::make_unique<QSocketNotifier>(reader_->notice(), QSocketNotifier::Read);
  connect(notice_.get(), &QSocketNotifier::activated, this, &DevicePort::OnNotice);
  writable_ = std::make_unique<QSocketNotifier>(descriptor(), QSocketNotifier::Write);
  writable_->setEnabled(false);
  connect(writable_.get(), &QSocketNotifier::activated, this, &DevicePort::OnWritable);
}

// Hands the driver what it takes now of what is queued; the rest, and any
// error, go with the close.
void DevicePort::Close() {
  if (!PortOpen()) return;
  if (output_) static_cast<void>(output_->Flush(descriptor()));
  CloseDevice();
}

// The reader and the notifiers stop before the descriptor they watch closes.
void DevicePort::CloseDevice() {
  notice_.reset();
  writable_.reset();
  reader_.reset();
  output_.reset();
  {
    const std::lock_guard lock(claimMutex_);
    claim_.reset();
  }
  if (lock_) static_cast<void>(::ioctl(descriptor(), TIOCNXCL));
  lock_.reset();
}

void DevicePort::OnWritable() {
  if (const int code = output_->Flush(descriptor()); code != 0) {
    writable_->setEnabled(false);
    LoseLine(WriteFailure(code));
    return;
  }
  writable_->setEnabled(!output_->empty());
}

// Only the first report of a loss counts. The close waits for the queued
// call, on the next pass of the event loop, as the reports come from inside
// a notifier's signal or an Output.
void DevicePort::LoseLine(std::string description) {
  if (lossReported_ || !PortOpen()) return;
  lossReported_ = true;
  pendingLoss_ = std::move(description);
  QMetaObject::invokeMethod(
      this, [this, opening = openings_] { DeliverLoss(opening); }, Qt::QueuedConnection);
}

void DevicePort::DeliverLoss(unsigned opening) {
  // The user may have closed, or closed and reopened, before this ran; the
  // handler of what had been read may close the port too.
  if (opening != openings_ || !PortOpen()) return;
  if (reader_->Waiting() > 0) DeliverReceive();
  if (opening != openings_ || !PortOpen()) return;
  CloseDevice();  // a lost device's lock goes with it, or its next opener is refused
  lossDescription_ = "The connection to " + device_ + " was lost: " + pendingLoss_ + ".";
  Raise(terminal::kEventLineLost);
}

// Delivered through a zero timer: on the event loop's next pass, outside
// the notifier's signal, so that the handler may close the port; notices
// until then join that delivery. A zero timer rather than a queued call:
// posting an event wakes the event dispatcher through its eventfd once more
// (docs/PERFORMANCE.md).
void DevicePort::OnNotice() {
  if (reader_->TakeNotice()) {
    LoseLine("the device hung up or was removed");
  } else {
    receiveTimer_.start();
  }
}

void DevicePort::DeliverReceive() {
  if (!PortOpen() || reader_->Waiting() == 0) return;
  Raise(terminal::kEventReceive);
}

// The handler (the controller) tells the user of its own failures; one that
// still escapes goes to the application's last resort. The port stays as it
// was: what the reader holds is delivered with the next bytes, or taken
// before a close.
void DevicePort::Raise(int event) {
  commEvent_ = event;
  if (onComm_) onComm_();
}

void DevicePort::RequireClosed() const {
  if (PortOpen()) throw terminal::SerialError(terminal::kPortAlreadyOpen, PortName() + " is open; close it first.");
}

void DevicePort::RequireOpen() const {
  if (!PortOpen()) throw terminal::SerialError(terminal::kPortNotOpen, PortName() + " is not open.");
}

std::string DevicePort::PortName() const { return "COM" + std::to_string(commPort_); }

}  // namespace serial
