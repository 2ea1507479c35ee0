// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSerialPort>
#include <string>

#include "terminal/SettingsText.h"

namespace serial {

// Why this system cannot carry the settings out, in words that follow a
// colon, or "" when it can. QSerialPort accepts 4 data bits everywhere and
// 1.5 stop bits on Linux, then quietly runs 8 data bits and 1 stop bit: we
// refuse those instead of running something else than asked.
std::string UnsupportedHere(const LineSettings& settings);

// Sets every line setting on a closed port; open then applies them together,
// which avoids QSerialPort's stale mark/space flag when parity changes on an
// open port.
void ApplyToClosedPort(QSerialPort& port, const LineSettings& settings);

}  // namespace serial
