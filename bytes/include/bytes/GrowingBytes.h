// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

namespace bytes {

// A byte string that only grows by appending, for the buffer that holds
// everything received until cleared. A large block grows by remapping its
// pages instead of copying them (see GrowingBytes.cpp): growing std::string
// copies the whole text into fresh memory at every doubling, which at
// 100 MB stalls the event loop for a few hundred milliseconds and briefly
// holds both copies. Capacity not yet written to is not resident.
//
// It can be told to leave some address space free for the rest of the
// program: then it grows only while that much would still be free after the
// growth, and throws std::bad_alloc, unchanged, once it would not be.
class GrowingBytes {
 public:
  GrowingBytes() = default;
  explicit GrowingBytes(std::size_t headroom) : headroom_(headroom) {}
  GrowingBytes(const GrowingBytes&) = delete;
  GrowingBytes& operator=(const GrowingBytes&) = delete;
  GrowingBytes(GrowingBytes&& other) noexcept;
  GrowingBytes& operator=(GrowingBytes&& other) noexcept;
  ~GrowingBytes();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view bytes() const { return {data_, size_}; }
  char operator[](std::size_t i) const { return data_[i]; }

  void append(std::string_view bytes);
  GrowingBytes& operator+=(std::string_view bytes) {
    append(bytes);
    return *this;
  }
  // Empties it and gives its memory back.
  void clear();

  friend bool operator==(const GrowingBytes& a, std::string_view b) { return a.bytes() == b; }
  friend std::ostream& operator<<(std::ostream& out, const GrowingBytes& bytes) { return out << bytes.bytes(); }

 private:
  void grow(std::size_t needed);
  bool leavesHeadroom(std::size_t capacity) const;
  void reallocate(std::size_t capacity);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t headroom_ = 0;
};

}  // namespace bytes
