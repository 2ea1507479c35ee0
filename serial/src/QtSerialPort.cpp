// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/QtSerialPort.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <QFile>
#include <QScopedValueRollback>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "serial/OpenFailure.h"
#include "serial/QtLineSettings.h"
#include "terminal/SettingsText.h"

namespace serial {
namespace {

// The device itself behind a path that may be a symlink. QSerialPort names its
// lock file after the path it opens, so opening the device's own path gives
// the lock the name other programs use for it (a symlink's lock would not
// keep them out), and a short one: a 277-character link such as
// /dev/serial/by-id names can be would need a 282-character lock file name,
// more than the 255 the system allows, and could never be opened.
std::string DeviceNode(const std::string& device) {
  if (!std::filesystem::path(device).is_absolute()) return device;  // "COM1"
  std::error_code failed;
  const std::filesystem::path node = std::filesystem::canonical(device, failed);
  return failed ? device : node.string();
}

// Qt turns a port name into a path as UTF-8, so a node whose name is not
// valid UTF-8 would be looked for under another name (U+FFFD for each bad
// byte) and "does not exist". Such a node is named to Qt through a
// descriptor of its own, /proc/self/fd/N, which the system reopens as the
// node itself; Qt then names its lock file after that path, and the line's
// exclusive mode still keeps other programs out. The descriptor must stay
// open until the port is.
class QtPortName {
 public:
  explicit QtPortName(const std::string& node) {
    const QByteArray bytes(node.data(), static_cast<qsizetype>(node.size()));
    name_ = QFile::decodeName(bytes);
#if defined(__linux__)
    if (QFile::encodeName(name_) == bytes) return;
    handle_ = ::open(node.c_str(), O_PATH | O_CLOEXEC);
    if (handle_ >= 0) name_ = QStringLiteral("/proc/self/fd/%1").arg(handle_);
#endif
  }
  ~QtPortName() {
    if (handle_ >= 0) ::close(handle_);
  }
  QtPortName(const QtPortName&) = delete;
  QtPortName& operator=(const QtPortName&) = delete;

  const QString& name() const { return name_; }

 private:
  QString name_;
  int handle_ = -1;
};

bool IsLineFailure(QSerialPort::SerialPortError error) {
  return error == QSerialPort::ReadError || error == QSerialPort::WriteError || error == QSerialPort::ResourceError;
}

}  // namespace

QtSerialPort::QtSerialPort(PortMap ports, QObject* parent, std::chrono::milliseconds receiveFrame,
                           std::chrono::milliseconds receiveQuiet, pacing::Pacer::Clock clock)
    : QObject(parent),
      ports_(std::move(ports)),
      port_(this),
      receive_pacer_([this] { receive_timer_.start(); }, receiveFrame, receiveQuiet, std::move(clock)) {
  connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::OnError);
  connect(&port_, &QSerialPort::readyRead, this, &QtSerialPort::OnReadyRead);
  receive_timer_.setSingleShot(true);
  receive_timer_.setInterval(0);
  connect(&receive_timer_, &QTimer::timeout, this, &QtSerialPort::DeliverReceive);
}

QtSerialPort::~QtSerialPort() { Close(); }

int QtSerialPort::CommPort() const { return comm_port_; }

void QtSerialPort::SetCommPort(int n) {
  if (n < 1 || n > kPortCount) {
    throw SerialError(kInvalidPortNumber, "There is no port " + std::to_string(n) + "; the ports are 1 to " +
                                              std::to_string(kPortCount) + ".");
  }
  RequireClosed();
  comm_port_ = n;
}

bool QtSerialPort::PortOpen() const { return port_.isOpen(); }

void QtSerialPort::SetPortOpen(bool open) {
  if (open) {
    Open();
  } else {
    Close();
  }
}

std::string QtSerialPort::Settings() const { return settings_; }

void QtSerialPort::SetSettings(std::string_view settings) {
  RequireClosed();
  settings_ = settings;
}

void QtSerialPort::Output(std::string_view bytes) {
  RequireOpen();
  if (bytes.empty()) return;
  const auto size = static_cast<qint64>(bytes.size());
  if (port_.write(bytes.data(), size) != size) {
    throw SerialError(kWriteFailed, "Writing to " + device_ + " failed: " + port_.errorString().toStdString() + ".");
  }
}

std::string QtSerialPort::Input() {
  RequireOpen();
  // Straight from Qt's buffer into ours: readAll() would copy everything once more.
  std::string bytes(static_cast<std::size_t>(port_.bytesAvailable()), '\0');
  const qint64 got = port_.read(bytes.data(), static_cast<qint64>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(std::max<qint64>(got, 0)));
  return bytes;
}

// Only ever just before a close: a read here behind Qt's back would leave a
// readiness notice Qt already holds for this pass with nothing to read, which
// Qt takes for a failing line.
std::string QtSerialPort::InputBeforeClose() {
  std::string bytes = Input();
  bytes += ReadWaitingInSystem();
  return bytes;
}

// What the system holds for the port, without waiting: the last close of a
// tty drops it. A device that keeps sending could keep this busy for ever, so
// it reads what is there now and a little more at most.
std::string QtSerialPort::ReadWaitingInSystem() {
  constexpr std::size_t kMost = 4 * kHoldLimit;
  std::string bytes;
  int waiting = 0;
  while (bytes.size() < kMost && ::ioctl(port_.handle(), FIONREAD, &waiting) == 0 && waiting > 0) {
    const std::size_t had = bytes.size();
    bytes.resize(had + std::min<std::size_t>(static_cast<std::size_t>(waiting), kMost - had));
    const ssize_t got = ::read(port_.handle(), bytes.data() + had, bytes.size() - had);
    bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got <= 0) break;
  }
  return bytes;
}

int QtSerialPort::CommEvent() const { return comm_event_; }

std::string QtSerialPort::LossDescription() const { return loss_description_; }

void QtSerialPort::SetOnComm(std::function<void()> handler) { on_comm_ = std::move(handler); }

void QtSerialPort::Open() {
  if (port_.isOpen()) throw SerialError(kPortAlreadyOpen, PortName() + " is already open.");
  const std::string device = ports_.Device(comm_port_);
  if (device.empty()) {
    throw SerialError(kNoDevice, "No device is assigned to " + PortName() + "; set CORVANE_PORTS to name one.");
  }
  OpenDevice(device);
}

void QtSerialPort::OpenDevice(const std::string& device) {
  const ParsedSettings parsed = SettingsToOpen(settings_);
  if (!parsed.settings) {
    throw SerialError(kInvalidSettings,
                      "Cannot open " + device + " with the settings \"" + settings_ + "\": " + parsed.error + ".");
  }
  const std::string node = DeviceNode(device);
  const QtPortName name(node);
  port_.setPortName(name.name());
  ApplyToClosedPort(port_, *parsed.settings);
  QScopedValueRollback own(own_operation_, true);
  if (!port_.open(QIODevice::ReadWrite)) {
    throw OpenFailure(device, node, settings_, port_.error(), port_.errorString());
  }
  device_ = device;
  ++openings_;
  loss_reported_ = false;
  loss_description_.clear();
}

void QtSerialPort::Close() {
  if (!port_.isOpen()) return;
  QScopedValueRollback own(own_operation_, true);
  FlushWithoutBlocking();
  port_.close();
}

// QSerialPort::close drops its write buffer. Each flush writes one chunk
// without blocking, and fails (reporting a write error) once the device takes
// no more for now.
void QtSerialPort::FlushWithoutBlocking() {
  for (qint64 left = port_.bytesToWrite(); left > 0 && port_.flush();) {
    const qint64 now = port_.bytesToWrite();
    if (now >= left) return;
    left = now;
  }
}

void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
  if (own_operation_ || loss_reported_ || !port_.isOpen() || !IsLineFailure(error)) return;
  loss_reported_ = true;
  // Closing from inside QSerialPort's own signal is unsafe; the queued call
  // runs on the next pass of the event loop, which ends the flood of reports.
  QMetaObject::invokeMethod(
      this, [this, opening = openings_] { DeliverLoss(opening); }, Qt::QueuedConnection);
}

void QtSerialPort::DeliverLoss(unsigned opening) {
  // The user may have closed, or closed and reopened, before this ran; the
  // handler of what had been read may close the port too.
  if (opening != openings_ || !port_.isOpen()) return;
  if (port_.bytesAvailable() > 0) DeliverReceive();
  if (opening != openings_ || !port_.isOpen()) return;
  {
    QScopedValueRollback own(own_operation_, true);
    port_.close();
  }
  loss_description_ = "The connection to " + device_ + " was lost: the device hung up or was removed.";
  Raise(kEventLineLost);
}

// The pacer delivers through a zero timer: on the event loop's next pass,
// outside QSerialPort's signal, so that the handler may close the port;
// readyReads until then join that delivery.
// A zero timer rather than a queued call: posting an event wakes the event
// dispatcher through its eventfd, a write and a read per delivery (13,000
// fewer of each with the timer in one `rx-throughput --mb 20 --runs 1`,
// counted with strace), and a timer started on the loop's own thread needs
// neither. Intake of 100 MB as a share of a plain
// reader's in the same run (bench/rx-throughput, mean of 6 runs of it),
// queued call -> zero timer: offscreen ASCII 0.73 -> 0.82, hex 0.69 -> 0.80;
// Xvfb ASCII 0.73 -> 0.85, hex 0.77 -> 0.81. The machine is noisy: single
// runs range 0.69-0.95.
void QtSerialPort::OnReadyRead() {
  if (port_.bytesAvailable() >= kHoldLimit) {
    receive_timer_.start();
  } else {
    receive_pacer_.request();
  }
}

void QtSerialPort::DeliverReceive() {
  if (!port_.isOpen() || port_.bytesAvailable() == 0) return;
  receive_pacer_.ran();
  Raise(kEventReceive);
}

// The handler shows its own failures; this is the last stop before Qt's event
// loop, which must never see an exception. A handler that failed even to do
// that gets no more bytes to fail on: the port closes.
void QtSerialPort::Raise(int event) {
  comm_event_ = event;
  if (!on_comm_) return;
  try {
    on_comm_();
  } catch (const std::exception& error) {
    qCritical("Corvane: receiving from %s stopped: %s", device_.c_str(), error.what());
    Close();
  } catch (...) {
    qCritical("Corvane: receiving from %s stopped", device_.c_str());
    Close();
  }
}

void QtSerialPort::RequireClosed() const {
  if (port_.isOpen()) {
    throw SerialError(kPortAlreadyOpen, PortName() + " is open; close it first.");
  }
}

void QtSerialPort::RequireOpen() const {
  if (!port_.isOpen()) throw SerialError(kPortNotOpen, PortName() + " is not open.");
}

std::string QtSerialPort::PortName() const { return "COM" + std::to_string(comm_port_); }

}  // namespace serial
