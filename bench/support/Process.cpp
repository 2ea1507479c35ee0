// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Process.h"

#include <malloc.h>
#include <time.h>

#include <fstream>
#include <string>

namespace bench_support {
namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes.
std::size_t StatusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::size_t kilobytes = 0;
  while (status >> key) {
    // The colon makes the match exact, and >> skips the blanks before the number.
    if (key == name + ":" && status >> kilobytes) return kilobytes * 1024;
    // Drops the rest of the line, so that the next read starts at a name and not at another line's
    // value.
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

double ClockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

std::size_t ResidentBytes() { return StatusBytes("VmRSS"); }

std::size_t PeakResidentBytes() { return StatusBytes("VmHWM"); }

bool ResetPeakResident() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  // The stream buffers the write; without the flush a refusal by the kernel would not show in
  // good().
  clearRefs.flush();
  return clearRefs.good();
}

// The 0 asks for no spare room to be kept at the top of the heap.
void ReturnFreeMemory() { malloc_trim(0); }

double MonotonicSeconds() { return ClockSeconds(CLOCK_MONOTONIC); }

double ThreadCpuSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }

double ProcessCpuSeconds() { return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace bench_support
