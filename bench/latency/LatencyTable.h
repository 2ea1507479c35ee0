// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace latency {

// Runs every trial on Corvane, picocom in xterm and the controls, prints the
// table and the figures with their targets, and returns 0 when all are met,
// 1 when one is missed, 2 when the method fails its own check (the known
// delay does not read as itself).
int MeasureAndReport(const std::string& self, int trials);

}  // namespace latency
