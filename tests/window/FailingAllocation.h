// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// This program's operator new (FailingAllocation.cpp): once armed, the next
// allocation of at least kLargeAllocation bytes throws std::bad_alloc, as an
// exhausted address space would. Large means a copy's text or the pieces it
// is rendered in, never the small change of an event.
inline constexpr std::size_t kLargeAllocation = std::size_t{16} * 1024;
void FailNextLargeAllocation(bool armed);
