// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace rx {

// This process's resident memory (VmRSS) and its peak since start or since
// the last ResetPeakResident (VmHWM), in bytes; 0 when /proc says nothing.
std::size_t ResidentBytes();
std::size_t PeakResidentBytes();

// Makes the peak the current resident size (Linux 4.0 and later); false
// when the system refuses, and the peak then runs from the program's start.
bool ResetPeakResident();

// Hands the allocator's free memory back to the system, so that what stays
// resident is memory in use.
void ReturnFreeMemory();

// CPU time the calling thread has used, in seconds.
double ThreadCpuSeconds();

}  // namespace rx
