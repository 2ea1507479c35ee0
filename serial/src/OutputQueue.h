// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace serial {

// Bytes on their way to a non-blocking descriptor, so that their writer
// never waits on the line: what the descriptor takes now is written, the rest
// is kept, in order, for when it is writable again.
class OutputQueue {
 public:
  // Queues `bytes` after what is kept and writes what the descriptor takes
  // now. 0, or the errno of a failed write (what failed stays queued).
  int Send(int descriptor, std::string_view bytes);
  // Writes what the descriptor takes now of what is kept; 0 or an errno.
  int Flush(int descriptor);

  bool empty() const { return sent_ == pending_.size(); }

 private:
  std::string pending_;
  std::size_t sent_ = 0;  // the bytes of pending_ already written
};

}  // namespace serial
