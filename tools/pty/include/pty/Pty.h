// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace pty {

// A pseudo-terminal pair for tests: the program under test opens SlavePath()
// as its serial device, the test plays the device on the master side. The
// line starts raw, so bytes pass unchanged both ways. Failures throw
// std::runtime_error.
class Pty {
 public:
  Pty();
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  const std::string& SlavePath() const { return slavePath_; }

  // Sends bytes to the slave side. A reader on the same thread cannot drain
  // the pty meanwhile, so such tests keep writes within a few kilobytes.
  void WriteAll(std::string_view bytes);
  // Writes what the line takes within `wait`; returns how many bytes that was.
  std::size_t WriteSome(std::string_view bytes, std::chrono::milliseconds wait);

  // Waits up to `wait` for bytes from the slave side, then returns all that
  // have arrived; "" when none came.
  std::string ReadAvailable(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

  // Reads until `count` bytes have come or `timeout` has passed; returns
  // what came.
  std::string ReadExactly(std::size_t count, std::chrono::milliseconds timeout);

  // Reads `count` bytes from the slave side and throws them away: a plain
  // reader, for comparing the program's intake with the pty's own.
  void DrainSlave(std::size_t count);

  // Closes the master: the slave side sees a hang-up, as when a device goes away.
  void HangUp();

  // The line as the program under test set it: the speed in bits per second
  // (custom rates included) and the number of stop bits, 1 or 2.
  unsigned LineSpeed() const;
  // The speed the line receives at, which a driver may keep apart.
  unsigned InputSpeed() const;
  int StopBits() const;
  // Whether the line is in exclusive mode (TIOCEXCL): then only root can open it.
  bool Exclusive() const;

 private:
  bool WaitFor(short events, std::chrono::milliseconds timeout) const;

  int master_ = -1;
  // Held open so that the master keeps working while the program under test
  // has the slave closed.
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace pty
