// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/OpenFailure.h"

#include <cerrno>
#include <cstring>

namespace serial {
namespace {

// Turns the errno of a failed open into a SerialError whose text names the device and, for some
// causes, the remedy. OpenFailure picks the case and returns the error; throwing it is left to the
// caller. Only refused settings carry kInvalidSettings; every other code ends up as
// kPortNotAvailable.
terminal::SerialError NotAvailable(const std::string& description) {
  return terminal::SerialError(terminal::kPortNotAvailable, description);
}

terminal::SerialError Missing(const std::string& device) {
  return NotAvailable(device + ": no such device. Check that it is connected and that the name is right.");
}

terminal::SerialError Locked(const std::string& device) {
  return NotAvailable(device + " is locked by another program that is using it. " + "Close it there and try again.");
}

terminal::SerialError Refused(const std::string& device, std::string_view settings, int code) {
  return terminal::SerialError(terminal::kInvalidSettings, device + " refused the settings \"" + std::string(settings) +
                                                               "\": its driver cannot run that speed or framing (" +
                                                               std::strerror(code) + ").");
}

}  // namespace

// `device` goes into the text unchanged, so control characters must be escaped beforehand, as
// QtSerialPort does with RenderEscaped.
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
    // TIOCEXCL: a program that does not lock the ways we do holds it in exclusive mode.
    case EBUSY: return Locked(device);
    case ENOTTY: return NotAvailable(device + " is not a serial device.");
    case EISDIR: return NotAvailable(device + " is a directory, not a serial device.");
    // EINVAL is taken as the driver turning down the line settings, so this is the one case that
    // quotes them.
    case EINVAL: return Refused(device, settings, code);
    // The system's own text stands in here: EIO on /dev/ttyS0 gives "Cannot open /dev/ttyS0:
    // Input/output error."
    default: return NotAvailable("Cannot open " + device + ": " + std::strerror(code) + ".");
  }
}

}  // namespace serial
