// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSerialPort>
#include <string>

#include "terminal/SettingsText.h"

namespace serial {

// Sets every line setting on a closed port; open then applies them together,
// which avoids QSerialPort's stale mark/space flag when parity changes on an
// open port.
void ApplyToClosedPort(QSerialPort& port, const terminal::LineSettings& settings);

}  // namespace serial
