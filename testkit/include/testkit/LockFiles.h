// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace testkit {

// The lock files in the system's lock folder held by process `pid`, by name:
// those in the form serial programs share, the owner's process id as ten
// characters and a newline. A test finds the one a real open made without
// knowing how the name is made. Only regular files are read.
inline std::vector<std::string> LockFilesOf(pid_t pid) {
  char owner[16];
  std::snprintf(owner, sizeof owner, "%10ld", static_cast<long>(pid));
  std::vector<std::string> held;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator("/var/lock", failed)) {
    if (!entry.is_regular_file(failed) || entry.file_size(failed) > 64) continue;
    std::ifstream file(entry.path());
    std::string line;
    if (std::getline(file, line) && line == owner) held.push_back(entry.path().filename().string());
  }
  return held;
}

}  // namespace testkit
