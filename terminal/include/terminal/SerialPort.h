// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace terminal {

// The ports are numbered 1 to kPortCount.
inline constexpr int kPortCount = 4;
// The settings of a component that has not been told any.
inline constexpr std::string_view kInitialSettings = "9600,N,8,1";

// Codes that CommEvent() reports while OnComm runs.
inline constexpr int kEventReceive = 2;  // received bytes are waiting in Input()
// The line went away while open (hang-up, unplug, read or write error). The
// port has already been closed when this is raised; LossDescription() says why.
inline constexpr int kEventLineLost = 1001;

// The serial-port component: one line, addressed by a port number 1 to
// kPortCount. Byte strings are std::string, one char per byte. Every
// implementation keeps this contract (tests/serial/SerialPortContractTest.cpp
// checks the real one and the tests' fake against it):
//
// - It starts closed on port 1 with kInitialSettings, CommEvent() 0 and no
//   loss description.
// - Reading CommPort, PortOpen, Settings, CommEvent and LossDescription never
//   throws. Every other failing operation throws SerialError, and the
//   failure changes nothing.
// - SetCommPort checks the number first (kInvalidPortNumber), then that the
//   port is closed (kPortAlreadyOpen). SetSettings throws kPortAlreadyOpen
//   when open. Output and Input throw kPortNotOpen when closed.
// - SetPortOpen(true) throws kPortAlreadyOpen when open; kNoDevice when the
//   port has no device; kInvalidSettings when Settings() cannot be read or
//   carried out; kPortNotAvailable when the device cannot be opened. The port
//   stays closed on any of them. SetPortOpen(false) on a closed port does
//   nothing; closing drops what the component had received and not handed
//   out, so a caller that keeps every byte takes InputBeforeClose() first.
// - OnComm is raised on the thread that runs the event loop, one event at a
//   time with the window's events, never from inside another of these calls.
//   With kEventReceive, every byte received comes out of Input() once, in
//   order. With kEventLineLost, once per loss, the port is already closed.
class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // The port number 1 to kPortCount that the next open uses.
  virtual int CommPort() const = 0;
  virtual void SetCommPort(int n) = 0;

  // Opening applies the current Settings() to the device.
  virtual bool PortOpen() const = 0;
  virtual void SetPortOpen(bool open) = 0;

  // "speed,parity,data bits,stop bits", e.g. "9600,N,8,1". Stored as written
  // and reported back as written; checked and applied at the next open.
  virtual std::string Settings() const = 0;
  virtual void SetSettings(std::string_view settings) = 0;

  // Queues bytes for transmission.
  virtual void Output(std::string_view bytes) = 0;
  // All bytes received and not yet read, in order; they are removed.
  virtual std::string Input() = 0;
  // The same and then what the system holds for the line, read without
  // waiting; called only right before SetPortOpen(false). Throws kPortNotOpen
  // when closed.
  virtual std::string InputBeforeClose() = 0;

  virtual int CommEvent() const = 0;
  virtual std::string LossDescription() const = 0;
  virtual void SetOnComm(std::function<void()> handler) = 0;
};

}  // namespace terminal
