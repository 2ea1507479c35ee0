// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSerialPort>
#include <QString>
#include <string>
#include <string_view>

#include "terminal/SerialError.h"

namespace serial {

// The error for a device that QSerialPort could not open with the given
// settings text, from the error it reported: the description names the device
// and says what is wrong in words a person can act on (no such device,
// permission, locked by another program, not a serial device, settings the
// driver refused).
terminal::SerialError OpenFailure(const std::string& device, std::string_view settings,
                                  QSerialPort::SerialPortError error, const QString& error_text);

// The same for a failure the system gave as errno `code`.
terminal::SerialError OpenFailure(const std::string& device, std::string_view settings, int code);

}  // namespace serial
