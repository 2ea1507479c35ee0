// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSerialPort>
#include <QString>
#include <string>
#include <string_view>

#include "terminal/SerialError.h"

namespace serial {

// The error for a device that QSerialPort could not open through the path
// `opened` with the given settings text, from the error it reported: the
// description names the device and says what is wrong in words a person can
// act on (no such device, permission, locked by another program, a lock file
// name too long to create, not a serial device, settings the driver refused).
SerialError OpenFailure(const std::string& device, std::string_view opened, std::string_view settings,
                        QSerialPort::SerialPortError error, const QString& error_text);

// The name of the lock file QSerialPort takes for the device at `path`: "LCK.."
// and the path without "/dev/", each "/" turned into "_":
//   LockFileName("/dev/pts/3") -> "LCK..pts_3"
//   LockFileName("/tmp/com1")  -> "LCK.._tmp_com1"
std::string LockFileName(std::string_view path);

}  // namespace serial
