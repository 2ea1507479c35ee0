// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/OpenFailure.h"

#include <cerrno>
#include <initializer_list>

namespace serial {
namespace {

// QSerialPort keeps only the errno's text, which is qt_error_string(errno):
// matching it back gives the reason that decides the advice. 0 when the text
// is one of Qt's own (the lock-file failure) or comes from another system.
int SystemErrorBehind(const QString& error_text) {
  // These are the same nine codes that the switch in the int overload of OpenFailure knows. A code
  // given a case there must be listed here too, or a failure reported by QSerialPort never reaches
  // that case.
  for (int code : {ENOENT, ENXIO, ENODEV, EACCES, EPERM, EBUSY, ENOTTY, EISDIR, EINVAL}) {
    if (error_text == qt_error_string(code)) return code;
  }
  // No errno value is 0, so it cannot be confused with a match.
  return 0;
}

terminal::SerialError NotAvailable(std::string description) {
  return terminal::SerialError(terminal::kPortNotAvailable, description);
}

terminal::SerialError Missing(const std::string& device) {
  return NotAvailable(device + ": no such device. Check that it is connected and that the name is right.");
}

// Reached for EBUSY, and for a PermissionError whose text matches no listed errno.
terminal::SerialError Locked(const std::string& device) {
  return NotAvailable(device + " is locked by another program that is using it. " + "Close it there and try again.");
}

// Uses kInvalidSettings where the other failures here use kPortNotAvailable, so a caller can tell
// a settings problem from a device problem. The view is copied into a string because operator+
// does not join the two types.
terminal::SerialError Refused(const std::string& device, std::string_view settings, const QString& error_text) {
  return terminal::SerialError(terminal::kInvalidSettings, device + " refused the settings \"" + std::string(settings) +
                                                               "\": its driver cannot run that speed or framing (" +
                                                               error_text.toStdString() + ").");
}

}  // namespace

terminal::SerialError OpenFailure(const std::string& device, std::string_view settings,
                                  QSerialPort::SerialPortError error, const QString& error_text) {
  // The text goes first because Qt's error is coarser: EACCES arrives as PermissionError, which
  // the switch below would report as a lock, while its text leads to the dialout advice.
  if (const int code = SystemErrorBehind(error_text); code != 0) return OpenFailure(device, settings, code);
  switch (error) {
    case QSerialPort::DeviceNotFoundError: return Missing(device);
    case QSerialPort::PermissionError: return Locked(device);
    case QSerialPort::UnsupportedOperationError: return Refused(device, settings, error_text);
    default: return NotAvailable("Cannot open " + device + ": " + error_text.toStdString() + ".");
  }
}

// QtSerialPort::OpenDevice also calls this directly, with the code of the system_error thrown
// while taking its lock.
terminal::SerialError OpenFailure(const std::string& device, std::string_view settings, int code) {
  switch (code) {
    case ENOENT:
    case ENXIO:
    case ENODEV: return Missing(device);
    case EACCES:
    case EPERM:
      return NotAvailable("Permission denied on " + device +
                          ". Add your user to the dialout group (sudo usermod -aG dialout $USER), "
                          "then log in again.");
    case EBUSY: return Locked(device);
    case ENOTTY: return NotAvailable(device + " is not a serial device.");
    case EISDIR: return NotAvailable(device + " is a directory, not a serial device.");
    case EINVAL: return Refused(device, settings, qt_error_string(code));
    default: return NotAvailable("Cannot open " + device + ": " + qt_error_string(code).toStdString() + ".");
  }
}

}  // namespace serial
