// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace pty {

// The master end of a pseudo-terminal whose line is raw, so bytes pass both ways unchanged
// (no echo by the line discipline, no CR/LF translation, no signal characters). The master
// is non-blocking. Throws std::system_error when the system cannot provide one.
class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int masterFd() const { return master_; }
  const std::string& devicePath() const { return devicePath_; }

  // Drops what was sent to the device side and never read, as a serial driver drops its
  // buffers when the port closes, so the next client does not start with old bytes.
  void discardUnreadOutput() const;

 private:
  int master_ = -1;
  std::string devicePath_;
};

}  // namespace pty
