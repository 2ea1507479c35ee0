/*
 * Keeps an appendable byte string in one malloc block that the object alone owns. append and
 * assign both get their room from reallocate, and size_ never exceeds capacity_, so the free room
 * can be found by subtraction.
 */
#include "common/GrowingBytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace common {

GrowingBytes::GrowingBytes(GrowingBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

GrowingBytes& GrowingBytes::operator=(GrowingBytes&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  return *this;
}

GrowingBytes::~GrowingBytes() { std::free(data_); }

void GrowingBytes::append(std::string_view bytes) {
  if (bytes.empty()) return;
  // At least doubles: a full 100 bytes plus 1 more gives 200.
  if (bytes.size() > capacity_ - size_) reallocate(std::max(size_ + bytes.size(), 2 * capacity_));
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void GrowingBytes::assign(std::string_view bytes) {
  if (bytes.empty()) return clear();
  size_ = 0;
  // An exact fit, so the append below never grows the block.
  if (bytes.size() != capacity_) reallocate(bytes.size());
  append(bytes);
}

void GrowingBytes::clear() {
  std::free(std::exchange(data_, nullptr));
  size_ = capacity_ = 0;
}

void GrowingBytes::reallocate(std::size_t capacity) {
  void* moved = std::realloc(data_, capacity);
  // A failed realloc keeps the old block, so data_ and capacity_ still hold.
  if (moved == nullptr) throw std::bad_alloc();
  data_ = static_cast<char*>(moved);
  capacity_ = capacity;
}

}  // namespace common
