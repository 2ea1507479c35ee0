// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "pacing/Pace.h"

namespace serial {

// Reads an open line's descriptor on a thread of its own, as `cat` would,
// and tells the owner's thread only when what it holds is worth delivering,
// as a pacing::Pace at `rate` says, or when `holdLimit` bytes are held, or
// when the line is lost. A stream of small pieces then
// wakes the owner's event loop once a frame instead of once a piece: each
// wake-up of the event loop costs several times what a read does
// (docs/PERFORMANCE.md).
//
// The owner watches notice() for readability, then calls TakeNotice() and
// Take(). What is read is held in a buffer of a fixed size, allocated up
// front, so that the thread never allocates: once it is full the thread
// reads no more until the owner takes what it holds, and the kernel holds the
// rest. The descriptor must stay open until the reader is destroyed.
class Reader {
 public:
  Reader(int descriptor, pacing::Rate rate, std::size_t holdLimit, pacing::Clock clock);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Readable while a notice is pending.
  int notice() const { return notice_; }
  // Clears the pending notice; true when the line has been lost (the thread
  // has stopped reading then).
  bool TakeNotice();

  std::size_t Waiting() const;
  // Every byte held, in the order read.
  std::string Take();

  // No read starts until Resume: what the descriptor holds is the caller's
  // to read meanwhile.
  void Pause();
  void Resume();

 private:
  void Run() noexcept;
  void ReadOnce(short revents);
  void Notify();
  void Wake() const;

  const int descriptor_;
  const std::size_t holdLimit_;
  const std::size_t capacity_;
  pacing::Clock clock_;
  int wake_ = -1;    // eventfd: the owner has changed something the thread waits on
  int notice_ = -1;  // eventfd: news for the owner
  std::unique_ptr<char[]> buffer_;

  mutable std::mutex mutex_;  // guards all below, and every read of the descriptor
  pacing::Pace pace_;
  std::size_t held_ = 0;
  bool noticed_ = false;
  bool lost_ = false;
  bool paused_ = false;
  bool stopping_ = false;

  std::thread thread_;  // last: started once everything above is ready
};

}  // namespace serial
