// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "terminal/SerialError.h"

namespace serial {

// The error for a device that could not be opened with the given settings
// text because the system said errno `code`: the description names the device
// and says what is wrong in words a person can act on (no such device,
// permission, locked by another program, not a serial device, settings the
// driver refused), with the system's reason where no advice fits.
terminal::SerialError OpenFailure(const std::string& device, std::string_view settings, int code);

}  // namespace serial
