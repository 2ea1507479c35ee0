// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace terminal {

// Error numbers carried by SerialError. The numbers follow the classic
// communications-control numbering so that a reported number means the same
// thing to users of other serial tools.
enum ErrorNumber : int {
  kInvalidPortNumber = 8002,
  kPortAlreadyOpen = 8005,
  kNoDevice = 8006,          // no device is assigned to the port
  kPortNotAvailable = 8010,  // the device cannot be opened
  kPortNotOpen = 8012,
  kInvalidSettings = 8015,  // the settings text cannot be carried out
  kWriteFailed = 8020,
};

// A failed operation of the serial-port component: a number and a
// description in words a person understands, naming the device and the
// system's reason.
class SerialError : public std::runtime_error {
 public:
  SerialError(int number, const std::string& description) : std::runtime_error(description), number_(number) {}

  int number() const { return number_; }
  std::string description() const { return what(); }

 private:
  int number_;
};

}  // namespace terminal
