// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

// Where QSerialPort locks a device: "/dev/pts/3" is "/run/lock/LCK..pts_3".
inline std::filesystem::path LockFileOf(const std::string& device) {
  std::string name = device.substr(std::string("/dev/").size());
  for (char& c : name) c = c == '/' ? '_' : c;
  return std::filesystem::path("/run/lock") / ("LCK.." + name);
}
