// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "RunningProgram.h"

// Talking to corvane-under-test (see corvane_under_test.cpp).
namespace under_test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
inline constexpr const char* kAddressSanitizerSkip =
    "the address sanitizer reserves terabytes of address space, so an address-space limit cannot be set";

// "status PANEL1|BYTES RECEIVED", or "" when no answer comes.
inline std::string Status(RunningProgram& corvane) {
  corvane.writeLine("status");
  return corvane.readLineStartingWith("status ", std::chrono::seconds(10)).value_or("");
}

// Waits until `count` bytes have been received; false when they do not come.
inline bool WaitUntilReceived(RunningProgram& corvane, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const std::string wanted = "status Connected|" + std::to_string(count);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Status(corvane) == wanted) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace under_test
