// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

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

}  // namespace bench_support
