/*
 * Stands in for a serial port in memory, with its state in public fields that a test sets and
 * reads directly while the code under test goes through the overrides. Opening checks the scripted
 * conditions in a fixed order and adds to the record only when all of them pass. A scripted
 * failure stays in force until the test resets its field. The set of available ports starts empty,
 * so no open succeeds before a test fills it.
 */
#pragma once

#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "serial/SerialError.h"
#include "serial/SerialPort.h"

namespace terminal::testing {

// A scriptable serial port: which ports open, which settings it refuses,
// what arrives, and a record of what was opened and written.
class FakePort : public serial::SerialPort {
 public:
  int CommPort() const override { return port; }
  void SetCommPort(int n) override {
    if (open) throw serial::SerialError(serial::kPortAlreadyOpen, "Port already open");
    if (n < 1 || n > serial::kPortCount) throw serial::SerialError(serial::kInvalidPortNumber, "Invalid port number");
    port = n;
  }
  bool PortOpen() const override { return open; }
  // Closing a closed port is no error, and closing drops unread input. An open reports the first
  // check that fails: a port listed both as available and as without a device gives kNoDevice.
  void SetPortOpen(bool value) override {
    if (!value) {
      open = false;
      input.clear();
      return;
    }
    if (open) throw serial::SerialError(serial::kPortAlreadyOpen, "Port already open");
    if (withoutDevice.count(port) != 0) throw serial::SerialError(serial::kNoDevice, "no device assigned");
    if (available.count(port) == 0) throw serial::SerialError(serial::kPortNotAvailable, openFailure);
    // Settings are judged here and not when they are set, so a refused text stays stored after the
    // failed open. An empty function refuses nothing.
    if (refusesSettings && refusesSettings(settings)) {
      throw serial::SerialError(serial::kInvalidSettings, "cannot do " + settings);
    }
    open = true;
    opens.push_back({port, settings});
  }
  std::string Settings() const override {
    if (settingsReadFails) throw serial::SerialError(serial::kPortNotAvailable, "settings unreadable");
    return settings;
  }
  void SetSettings(std::string_view value) override {
    if (open) throw serial::SerialError(serial::kPortAlreadyOpen, "Port already open");
    settings = value;
  }
  void Output(std::string_view bytes) override {
    if (!open) throw serial::SerialError(serial::kPortNotOpen, "Port is not open");
    // Comes before the record, so a failed write leaves no entry.
    if (outputFails) std::rethrow_exception(outputFails);
    written.emplace_back(bytes);
  }
  std::string Input() override {
    if (inputFails) std::rethrow_exception(inputFails);
    // Hands the bytes over and leaves the buffer empty, so a second read returns nothing.
    return std::exchange(input, {});
  }
  int CommEvent() const override { return event; }
  std::string LossDescription() const override { return loss; }
  void SetOnComm(std::function<void()> handler) override { onComm = std::move(handler); }

  // Bytes arriving: what the component raises OnComm for.
  void arrive(std::string bytes) {
    input += bytes;
    event = serial::kEventReceive;
  }

  // A copy of the port and settings at the moment of a successful open; later changes do not alter
  // it.
  struct Open {
    int port;
    std::string settings;
  };

  std::set<int> available;
  std::set<int> withoutDevice;
  std::string openFailure = "no such device";
  std::function<bool(const std::string&)> refusesSettings;
  bool settingsReadFails = false;
  std::exception_ptr outputFails;  // what Output throws, if anything
  std::exception_ptr inputFails;   // what Input throws, if anything

  int port = 1;
  bool open = false;
  std::string settings{serial::kInitialSettings};
  int event = 0;
  std::string input;
  std::string loss;
  std::function<void()> onComm;
  std::vector<Open> opens;
  std::vector<std::string> written;
};

}  // namespace terminal::testing
