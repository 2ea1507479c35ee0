// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/QtSerialPort.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>
#include <utility>

#include "Reader.h"
#include "notation/notation.h"
#include "serial/OpenFailure.h"
#include "serial/QtLineSettings.h"
#include "terminal/SerialError.h"
#include "terminal/SettingsText.h"

namespace serial {
namespace {

// QSerialPort takes a lock file of its own inside open(): QLockFile's, named
// after the path it is given, in the first of /var/lock, /etc/locks, ...,
// /tmp that it may write. Whatever sits at that name when it looks, QLockFile
// opens blocking and reads to the end (a FIFO hangs the open, a link to
// /dev/zero eats memory), and a lock it does not know the form of it may
// delete. So Qt is given a path no one else can foresee: a link with a random
// name, in a folder only we can read, to the descriptor the DeviceLock holds.
// Qt's lock then never exists before Qt makes it, never collides, and means
// nothing to anyone; the DeviceLock is the lock. The link also carries a
// device name that is not UTF-8, which Qt would look for under another name.
// It is needed only while Qt opens the device.
class PrivatePortName {
 public:
  PrivatePortName(const std::string& device, int descriptor)
      : folder_(TempFolder() + QStringLiteral("/corvane-XXXXXX")) {
    const quint64 random[2] = {QRandomGenerator::system()->generate64(), QRandomGenerator::system()->generate64()};
    const QByteArray secret = QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
    name_ = folder_.filePath(QString::fromLatin1(secret));
    const std::string target = "/proc/self/fd/" + std::to_string(descriptor);
    if (!folder_.isValid()) throw Unmade(device, folder_.errorString().toStdString());
    if (::symlink(target.c_str(), QFile::encodeName(name_).constData()) != 0)
      throw Unmade(device, std::strerror(errno));
  }

  const QString& name() const { return name_; }

 private:
  // Qt gives "" for a TMPDIR that does not exist.
  static QString TempFolder() {
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? QStringLiteral("/tmp") : temp;
  }

  static terminal::SerialError Unmade(const std::string& device, const std::string& reason) {
    const std::string temp = TempFolder().toStdString();
    return terminal::SerialError(terminal::kPortNotAvailable,
                                 "Cannot open " + device + ": no private folder can be made in " + temp + " (" +
                                     reason + "). Set TMPDIR to a folder you may write to.");
  }

  QTemporaryDir folder_;
  QString name_;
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
      receive_frame_(receiveFrame),
      receive_quiet_(receiveQuiet),
      clock_(std::move(clock)) {
  connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::OnError);
  receive_timer_.setSingleShot(true);
  receive_timer_.setInterval(0);
  connect(&receive_timer_, &QTimer::timeout, this, &QtSerialPort::DeliverReceive);
}

QtSerialPort::~QtSerialPort() { Close(); }

int QtSerialPort::CommPort() const { return comm_port_; }

void QtSerialPort::SetCommPort(int n) {
  if (n < 1 || n > terminal::kPortCount) {
    throw terminal::SerialError(
        terminal::kInvalidPortNumber,
        "There is no port " + std::to_string(n) + "; the ports are 1 to " + std::to_string(terminal::kPortCount) + ".");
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
    throw terminal::SerialError(terminal::kWriteFailed,
                                "Writing to " + device_ + " failed: " + port_.errorString().toStdString() + ".");
  }
}

std::string QtSerialPort::Input() {
  RequireOpen();
  return reader_->Take();
}

// The reader reads nothing more from here on: what it would read before the
// close would be dropped by it. Should the close not follow (the caller
// failed on the way), it reads on from the next pass of the event loop.
std::string QtSerialPort::InputBeforeClose() {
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
  if (port_.isOpen()) throw terminal::SerialError(terminal::kPortAlreadyOpen, PortName() + " is already open.");
  const std::string device = ports_.Device(comm_port_);
  if (device.empty()) {
    throw terminal::SerialError(terminal::kNoDevice,
                                "No device is assigned to " + PortName() + "; set CORVANE_PORTS to name one.");
  }
  OpenDevice(device);
}

void QtSerialPort::OpenDevice(const std::string& device) {
  // Messages show the path in the ASCII view's notation: a newline or an
  // escape sequence in CORVANE_PORTS must not act in a message box.
  const std::string shown = notation::RenderEscaped(device);
  const terminal::ParsedSettings parsed = terminal::SettingsToOpen(settings_);
  if (!parsed.settings) {
    throw terminal::SerialError(terminal::kInvalidSettings, "Cannot open " + shown + " with the settings \"" +
                                                                settings_ + "\": " + parsed.error + ".");
  }
  try {
    lock_.emplace(device, ports_.LockFolder());
  } catch (const std::system_error& failed) {
    throw OpenFailure(shown, settings_, failed.code().value());
  }
  try {
    const PrivatePortName name(device, lock_->descriptor());
    port_.setPortName(name.name());
    ApplyToClosedPort(port_, *parsed.settings);
    QScopedValueRollback own(own_operation_, true);
    if (!port_.open(QIODevice::ReadWrite)) throw OpenFailure(shown, settings_, port_.error(), port_.errorString());
  } catch (...) {
    lock_.reset();
    throw;
  }
  try {
    StartReader();
  } catch (const std::system_error& failed) {
    Close();
    throw terminal::SerialError(terminal::kPortNotAvailable, "Cannot read from " + shown + ": " + failed.what() + ".");
  } catch (...) {
    Close();
    throw;
  }
  device_ = shown;
  ++openings_;
  loss_reported_ = false;
  loss_description_.clear();
}

void QtSerialPort::Close() {
  if (!port_.isOpen()) return;
  QScopedValueRollback own(own_operation_, true);
  FlushWithoutBlocking();
  CloseDevice();
}

// QSerialPort reads the descriptor on a notifier of its own whenever the
// event loop runs: the reader reads it instead, so Qt's is turned off. It is
// the port's only child notifier for reading, and Qt turns it on again only
// when its own read buffer is read or resized, which this class never does.
void QtSerialPort::StartReader() {
  for (auto* notifier : port_.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly)) {
    if (notifier->type() == QSocketNotifier::Read) notifier->setEnabled(false);
  }
  reader_ = std::make_unique<Reader>(port_.handle(), receive_frame_, receive_quiet_,
                                     static_cast<std::size_t>(kHoldLimit), clock_);
  notice_ = std::make_unique<QSocketNotifier>(reader_->notice(), QSocketNotifier::Read);
  connect(notice_.get(), &QSocketNotifier::activated, this, &QtSerialPort::OnNotice);
}

// The reader stops before the descriptor it reads closes.
void QtSerialPort::CloseDevice() {
  notice_.reset();
  reader_.reset();
  port_.close();
  lock_.reset();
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
  if (reader_->Waiting() > 0) DeliverReceive();
  if (opening != openings_ || !port_.isOpen()) return;
  {
    QScopedValueRollback own(own_operation_, true);
    CloseDevice();
  }
  loss_description_ = "The connection to " + device_ + " was lost: the device hung up or was removed.";
  Raise(terminal::kEventLineLost);
}

// Delivered through a zero timer: on the event loop's next pass, outside
// the notifier's signal, so that the handler may close the port; notices
// until then join that delivery. A zero timer rather than a queued call:
// posting an event wakes the event dispatcher through its eventfd once more
// (docs/PERFORMANCE.md). A loss is the same as any other failure of the line.
void QtSerialPort::OnNotice() {
  if (reader_->TakeNotice()) {
    OnError(QSerialPort::ReadError);
  } else {
    receive_timer_.start();
  }
}

void QtSerialPort::DeliverReceive() {
  if (!port_.isOpen() || reader_->Waiting() == 0) return;
  Raise(terminal::kEventReceive);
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
    throw terminal::SerialError(terminal::kPortAlreadyOpen, PortName() + " is open; close it first.");
  }
}

void QtSerialPort::RequireOpen() const {
  if (!port_.isOpen()) throw terminal::SerialError(terminal::kPortNotOpen, PortName() + " is not open.");
}

std::string QtSerialPort::PortName() const { return "COM" + std::to_string(comm_port_); }

}  // namespace serial
