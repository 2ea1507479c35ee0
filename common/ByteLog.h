#pragma once

#include <cstddef>
#include <string_view>

#include "common/GrowingBytes.h"

namespace common {

// The store of received bytes: append-only until cleared. A thin stand-in
// over GrowingBytes with the surface the window and the controller use.
class ByteLog {
 public:
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  // All bytes; valid until the next append or clear.
  std::string_view view() const { return bytes_.view(); }
  void append(std::string_view bytes) { bytes_.append(bytes); }
  void clear() { bytes_.clear(); }

  friend bool operator==(const ByteLog& log, std::string_view bytes) { return log.view() == bytes; }

 private:
  GrowingBytes bytes_;
};

}  // namespace common
