// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two ends of a test of the virtual device: the device process and a client on its line.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A running virtual-device, started with the given options; killed when
// dropped. Throws std::runtime_error when it cannot be started, so the test
// fails.
class DeviceProcess {
 public:
  explicit DeviceProcess(const std::vector<std::string>& options);
  ~DeviceProcess();
  DeviceProcess(const DeviceProcess&) = delete;
  DeviceProcess& operator=(const DeviceProcess&) = delete;

  // The device path the process prints first; empty if none came within a few seconds.
  std::string readDevicePath();
  void signal(int number) const;
  // The exit code, or nothing if the process is still running after `limit`.
  std::optional<int> waitForExit(std::chrono::milliseconds limit);
  // User plus system CPU time used so far, in clock ticks.
  long cpuTicks() const;
  // Waits until the device sits in its wait for a client (it has seen the
  // last one hang up); false if it did not within `limit`.
  bool waitUntilIdle(std::chrono::milliseconds limit) const;

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
};

// A client's descriptor on the device side, non-blocking; the line is left as the device
// set it, so the tests see the device's own line settings.
class Client {
 public:
  explicit Client(const std::string& devicePath);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // Everything that arrives within `window`.
  std::string readFor(std::chrono::milliseconds window) const;
  // Reads until `count` bytes came or `limit` passed.
  std::string readBytes(std::size_t count, std::chrono::milliseconds limit) const;
  // Reads until what came ends with `end`, or `done` holds for it, or `limit` passed.
  std::string readUntil(const std::string& end, std::chrono::milliseconds limit) const;
  std::string readUntil(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit) const;
  // Writes all of `bytes` while reading what comes back, until as many bytes came back or
  // `limit` passed, so neither side's buffer can stall the exchange.
  std::string exchange(const std::string& bytes, std::chrono::milliseconds limit) const;
  // Writes without reading until the line takes no more for a while (at most a few seconds);
  // returns what it took.
  std::string stuff(const std::string& pattern) const;

 private:
  int fd_ = -1;
};
