// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "RunningProgram.h"
#include "pty/Pty.h"

// What a program that holds a device must hand back when it ends, whichever
// way out it took: for the tests that take the display away from it.

// The lock file the running program took for the device, once it has the
// device open and exclusive; empty, with the test failed, when it took none
// or more than one, or the device is not exclusive.
std::filesystem::path LockHeldBy(const RunningProgram& corvane, const pty::Pty& device);

// After the program has ended: its lock file is gone, the device is no longer
// exclusive, and a program started on it next opens it.
void ExpectDeviceLeftFree(const pty::Pty& device, const std::filesystem::path& lockFile);
