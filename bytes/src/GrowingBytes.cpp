// SPDX-License-Identifier: GPL-3.0-or-later
#include "bytes/GrowingBytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace bytes {
namespace {

#if defined(__linux__)
// From this capacity on the bytes live in pages of their own, grown with
// mremap, which moves a block by remapping its pages and never copies it.
// realloc does the same only for blocks that malloc maps itself, and malloc
// raises that threshold (up to 32 MB) each time a mapped block below it is
// freed: after a copy of a few MB had been freed, growing from 16 to 32 MB
// copied the whole buffer, a stall of the receive path (docs/PERFORMANCE.md).
constexpr std::size_t kMapped = std::size_t{1} << 20;

std::size_t PageRounded(std::size_t n) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (n + page - 1) / page * page;
}
#endif

}  // namespace

GrowingBytes::GrowingBytes(GrowingBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      headroom_(other.headroom_) {}

GrowingBytes& GrowingBytes::operator=(GrowingBytes&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  std::swap(headroom_, other.headroom_);
  return *this;
}

GrowingBytes::~GrowingBytes() { clear(); }

void GrowingBytes::append(std::string_view bytes) {
  if (bytes.empty()) return;
  if (bytes.size() > capacity_ - size_) grow(size_ + bytes.size());
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void GrowingBytes::clear() {
#if defined(__linux__)
  if (capacity_ >= kMapped) {
    munmap(data_, capacity_);
  } else {
    std::free(data_);
  }
#else
  std::free(data_);
#endif
  data_ = nullptr;
  size_ = capacity_ = 0;
}

// Only ever grows. Leaves everything as it was when memory runs out.
// Doubling keeps appending cheap. When memory is too short for that, the
// bytes that came are worth more than the headroom: it grows by just what
// they need, so a receive keeps everything while any memory is left.
void GrowingBytes::grow(std::size_t needed) {
  const std::size_t doubled = std::max(needed, 2 * capacity_);
  if (doubled > needed && leavesHeadroom(doubled)) {
    try {
      return reallocate(doubled);
    } catch (const std::bad_alloc&) {
      // a failed reallocation leaves the buffer as it was
    }
  }
  if (!leavesHeadroom(needed)) throw std::bad_alloc();
  reallocate(needed);
}

// Asks the system for the growth and the headroom together, untouched, and
// gives them back at once: the answer counts the address-space limit and,
// where overcommit is strict, the commit limit, as the growth itself will.
// A few microseconds, once per growth.
bool GrowingBytes::leavesHeadroom(std::size_t capacity) const {
#if defined(__linux__)
  if (headroom_ == 0) return true;
  const std::size_t probe = PageRounded(capacity - capacity_ + headroom_);
  void* room = mmap(nullptr, probe, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return false;
  munmap(room, probe);
#endif
  return true;
}

void GrowingBytes::reallocate(std::size_t capacity) {
#if defined(__linux__)
  if (capacity >= kMapped) {
    capacity = PageRounded(capacity);
    void* moved = capacity_ >= kMapped
                      ? mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                      : mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    if (capacity_ < kMapped) {
      if (size_ > 0) std::memcpy(moved, data_, size_);
      std::free(data_);
    }
    data_ = static_cast<char*>(moved);
    capacity_ = capacity;
    return;
  }
#endif
  void* moved = std::realloc(data_, capacity);
  if (moved == nullptr) throw std::bad_alloc();
  data_ = static_cast<char*>(moved);
  capacity_ = capacity;
}

}  // namespace bytes
