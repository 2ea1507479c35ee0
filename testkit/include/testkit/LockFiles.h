// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

// The lock files in the system's lock folder held by process `pid`, by name.
// A serial port's lock file (UUCP style, as QSerialPort takes it) holds its
// owner's process id on its first line, so a test finds the one a real open
// made without knowing how the name is made.
inline std::vector<std::string> LockFilesOf(pid_t pid) {
  std::vector<std::string> held;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator("/var/lock", failed)) {
    std::ifstream file(entry.path());
    std::string owner;
    if (std::getline(file, owner) && owner == std::to_string(pid)) held.push_back(entry.path().filename().string());
  }
  return held;
}

}  // namespace test_support
