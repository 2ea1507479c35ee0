// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "serial/DeviceLock.h"
#include "terminal/SerialPort.h"

namespace serial {

// The devices behind the port numbers 1 to 4, decided once at startup.
class PortMap {
 public:
  // The k-th device is port k's; an empty one, or one past the list, is no
  // device. Devices past the last port are no port's (see Ignored). Their
  // lock files go in `lockFolder`.
  explicit PortMap(std::vector<std::string> devices = {}, std::string lockFolder = SystemLockFolder());

  // CORVANE_PORTS when it is set (see ParsePortList); otherwise the first
  // four serial devices the system lists, in the order of their paths. The lock folder is CORVANE_LOCK_DIR when it
  // is set, else the system's.
  static PortMap FromEnvironment();

  // The device of port n, or "" when port n has none.
  std::string Device(int n) const;
  // The devices it was given past the last port, which no port uses.
  std::vector<std::string> Ignored() const;
  // The folder of the devices' lock files (see DeviceLock).
  const std::string& LockFolder() const { return lockFolder_; }

 private:
  std::vector<std::string> devices_;
  std::string lockFolder_;
};

// The serial devices the system has, in the order of SortDeviceNames: each
// tty in `classFolder` that a driver serves ("/dev/" and its name), but for
// ports a driver keeps room for with nothing behind them. Pseudo-terminals,
// virtual consoles and links made by socat have no driver and are not listed.
std::vector<std::string> ListSerialDevices(const std::string& classFolder = "/sys/class/tty");

// Orders device paths by name, with the numbers in them compared as numbers,
// so that /dev/ttyS2 comes before /dev/ttyS10.
void SortDeviceNames(std::vector<std::string>& devices);

// Reads a comma-separated list of device paths, the k-th for port k, with
// spaces around an entry ignored. An empty entry leaves its port without a
// device. Four entries at least, and every entry past the fourth as given, so
// that the user can be told it is ignored:
//   ParsePortList("/dev/pts/3,,/dev/ttyUSB0") -> {"/dev/pts/3", "", "/dev/ttyUSB0", ""}
//   ParsePortList("a,b,c,d,e")                -> {"a", "b", "c", "d", "e"}
std::vector<std::string> ParsePortList(std::string_view text);

}  // namespace serial
