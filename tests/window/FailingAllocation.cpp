// SPDX-License-Identifier: GPL-3.0-or-later
// The replaced allocation functions live alone in this file: where a caller
// could see them, the compiler would inline the free() in operator delete and
// pair it with the new of that caller's objects, which it reports as a
// mismatched deallocation (GCC 14).
#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gFailNextLargeAllocation = false;

}  // namespace

void FailNextLargeAllocation(bool armed) { gFailNextLargeAllocation = armed; }

// Every allocation of the program by new comes here (new[] forwards to it).
void* operator new(std::size_t size) {
  if (size >= kLargeAllocation && gFailNextLargeAllocation.exchange(false)) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
