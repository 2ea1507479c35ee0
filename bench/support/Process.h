// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testkit/Spawn.h"

namespace bench_support {

// This process's resident memory (VmRSS) and its peak since start or since
// the last ResetPeakResident (VmHWM), in bytes; 0 when /proc says nothing.
// Both come from /proc/self/status, the one file that has the peak as well.
std::size_t ResidentBytes();
std::size_t PeakResidentBytes();

// Makes the peak the current resident size (Linux 4.0 and later); false
// when the system refuses, and the peak then runs from the program's start.
bool ResetPeakResident();

// Hands the allocator's free memory back to the system, so that what stays
// resident is memory in use.
void ReturnFreeMemory();

// Seconds on the monotonic clock, and the CPU time the calling thread or the
// whole process has used, in seconds.
double MonotonicSeconds();
double ThreadCpuSeconds();
double ProcessCpuSeconds();

// Process `root` and every process below it that still runs, `root` first.
std::vector<pid_t> ProcessTree(pid_t root);
// Whether a process of that tree has `file` open.
bool TreeHasOpen(pid_t root, const std::filesystem::path& file);

// The CPU time process `pid` (every thread of it) and every process below it
// that still runs have used, in seconds, from the scheduler's own account
// (nanoseconds, where /proc/<pid>/stat counts 10 ms ticks); throws
// std::runtime_error when `pid` is gone.
double TreeCpuSeconds(pid_t pid);

// The X server that $DISPLAY names, when it runs on this machine: the
// process holding the display's listening socket; nothing when there is none
// (the offscreen platform) or it cannot be told.
std::optional<pid_t> XServerPid();

// A program a harness starts, as the tests start theirs (testkit::Spawn),
// and ends as a user's session does: with SIGTERM, then a wait.
class Child {
 public:
  // argv[0] is looked up on PATH unless it holds a '/'; the environment is
  // this process's with `extra` ("NAME=value", replacing a variable of that
  // name); the standard streams are as testkit::Spawn takes them.
  explicit Child(std::vector<std::string> argv, const std::vector<std::string>& extra = {},
                 const std::array<int, 3>& streams = {testkit::kInherited, testkit::kInherited, testkit::kInherited});
  ~Child();  // Stop(), unless it has ended
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // SIGTERM, then the wait: the wait status, or the one it ended with.
  int Stop();
  // Whether it has ended by itself; reaps it if so.
  bool Ended();
  double CpuSeconds() const { return TreeCpuSeconds(pid_); }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace bench_support
