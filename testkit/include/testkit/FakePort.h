// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "terminal/SerialError.h"
#include "terminal/SerialPort.h"
#include "terminal/SettingsText.h"

namespace testkit {

// A scriptable serial port: which ports open, what arrives, and a record of
// what was opened and written. It keeps the contract of SerialPort
// (tests/serial/SerialPortContractTest.cpp runs the same suite on it and on
// the real component) and opens through the same SettingsToOpen; the knobs
// marked "on demand" make it fail in ways the contract allows.
class FakePort : public terminal::SerialPort {
 public:
  int CommPort() const override { return port; }
  void SetCommPort(int n) override {
    if (n < 1 || n > terminal::kPortCount)
      throw terminal::SerialError(terminal::kInvalidPortNumber, "Invalid port number");
    if (open) throw terminal::SerialError(terminal::kPortAlreadyOpen, "Port already open");
    port = n;
  }
  bool PortOpen() const override { return open; }
  void SetPortOpen(bool value) override {
    if (!value) {
      open = false;
      input.clear();  // what the device sent and nobody read goes with the line
      return;
    }
    if (open) throw terminal::SerialError(terminal::kPortAlreadyOpen, "Port already open");
    if (withoutDevice.count(port) != 0) throw terminal::SerialError(terminal::kNoDevice, "no device assigned");
    if (available.count(port) == 0) throw terminal::SerialError(terminal::kPortNotAvailable, openFailure);
    const auto parsed = terminal::SettingsToOpen(settings, cannotCarryOut);
    if (!parsed.settings) throw terminal::SerialError(terminal::kInvalidSettings, parsed.error);
    open = true;
    loss.clear();
    opens.push_back({port, settings});
  }
  std::string Settings() const override {
    if (settingsReadFails) throw terminal::SerialError(terminal::kPortNotAvailable, "settings unreadable");
    return settings;
  }
  void SetSettings(std::string_view value) override {
    if (open) throw terminal::SerialError(terminal::kPortAlreadyOpen, "Port already open");
    settings = value;
  }
  void Output(std::string_view bytes) override {
    if (!open) throw terminal::SerialError(terminal::kPortNotOpen, "Port is not open");
    if (outputFails) std::rethrow_exception(outputFails);
    written.emplace_back(bytes);
  }
  std::string Input() override {
    if (!open) throw terminal::SerialError(terminal::kPortNotOpen, "Port is not open");
    if (inputFails) std::rethrow_exception(inputFails);
    return std::exchange(input, {});
  }
  std::string InputBeforeClose() override { return Input(); }
  int CommEvent() const override { return event; }
  std::string LossDescription() const override { return loss; }
  void SetOnComm(std::function<void()> handler) override { onComm = std::move(handler); }

  // The device sending bytes: on an open port they wait in Input() and
  // OnComm is raised; a closed port does not hear them.
  void arrive(const std::string& bytes) {
    if (!open) return;
    input += bytes;
    raise(terminal::kEventReceive);
  }
  // The device going away while open: the port closes, then OnComm is raised.
  void loseLine(std::string why) {
    if (!open) return;
    open = false;
    input.clear();
    loss = std::move(why);
    raise(terminal::kEventLineLost);
  }
  void raise(int code) {
    event = code;
    if (onComm) onComm();
  }

  struct Open {
    int port;
    std::string settings;
  };

  std::set<int> available;      // ports whose device opens
  std::set<int> withoutDevice;  // ports with no device at all
  std::string openFailure = "no such device";
  // On demand: the settings that read but this fake system cannot carry
  // out, as a platform's layer says (by default it carries out every one).
  terminal::CannotCarryOut cannotCarryOut = [](const terminal::LineSettings&) { return std::string(); };
  bool settingsReadFails = false;  // on demand, beyond the contract: Settings() throws
  std::exception_ptr outputFails;  // on demand: what Output throws on an open port
  std::exception_ptr inputFails;   // on demand: what Input throws on an open port

  int port = 1;
  bool open = false;
  std::string settings{terminal::kInitialSettings};
  int event = 0;
  std::string input;
  std::string loss;
  std::function<void()> onComm;
  std::vector<Open> opens;
  std::vector<std::string> written;
};

}  // namespace testkit
