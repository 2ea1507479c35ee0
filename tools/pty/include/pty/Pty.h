// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace pty {

// A pseudo-terminal that plays a serial device: a program opens SlavePath()
// as its serial device, and the owner plays the device on the master side,
// either through the calls below (a test or benchmark) or on MasterFd() (the
// virtual device). The line starts raw, so bytes pass unchanged both ways (no
// echo by the line discipline, no CR/LF translation, no signal characters);
// the master is non-blocking. Failures throw std::system_error with the
// system's reason.
class Pty {
 public:
  // Who keeps the slave side open.
  enum class Slave {
    // This object, for its whole life: the master keeps working while the
    // program under test has the device closed, and the line's settings can
    // be read (LineSpeed and the other calls on the slave side).
    Held,
    // Only the clients: the master reports a hang-up whenever none has the
    // device open, as a device that outlives its clients needs to know.
    LeftToClients,
  };

  explicit Pty(Slave slave = Slave::Held);
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  int MasterFd() const { return master_; }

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

  // Drops what was sent to the slave side and never read, as a serial driver
  // drops its buffers when the port closes, so the next client does not start
  // with old bytes.
  void DiscardUnreadOutput() const;

  // Closes the master: the slave side sees a hang-up, as when a device goes away.
  void HangUp();

  // On a held slave only:
  // Reads `count` bytes from the slave side and throws them away: a plain
  // reader, for comparing the program's intake with the pty's own.
  void DrainSlave(std::size_t count);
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
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace pty
