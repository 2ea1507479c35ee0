#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace serial {

// The ports are numbered 1 to kPortCount.
inline constexpr int kPortCount = 4;
// The settings of a component that has not been told any.
inline constexpr std::string_view kInitialSettings = "9600,N,8,1";

// Codes that CommEvent() reports while OnComm runs.
inline constexpr int kEventReceive = 2;  // received bytes are waiting in Input()
// The line went away while open (hang-up, unplug, read or write error). The
// port has already been closed when this is raised; LossDescription() says why.
inline constexpr int kEventLineLost = 1001;

// The serial-port component: one line, addressed by a port number 1 to 4.
// Byte strings are std::string, one char per byte. Every failing operation
// throws SerialError. OnComm is raised on the thread that runs the event loop,
// one event at a time with the window's events.
class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // The port number 1 to 4 that the next open uses. Throws when open or out of range.
  virtual int CommPort() const = 0;
  virtual void SetCommPort(int n) = 0;

  // Opening applies the current Settings() to the device; it throws when the
  // device cannot be opened or cannot carry the settings out, and the port
  // stays closed. Closing a closed port does nothing.
  virtual bool PortOpen() const = 0;
  virtual void SetPortOpen(bool open) = 0;

  // "speed,parity,data bits,stop bits", e.g. "9600,N,8,1". Stored as written
  // and reported back as written; checked and applied at the next open.
  // Writing it while the port is open throws.
  virtual std::string Settings() const = 0;
  virtual void SetSettings(std::string_view settings) = 0;

  // Queues bytes for transmission. Throws when the port is closed.
  virtual void Output(std::string_view bytes) = 0;
  // All bytes received and not yet read, in order; they are removed.
  virtual std::string Input() = 0;

  virtual int CommEvent() const = 0;
  virtual std::string LossDescription() const = 0;
  virtual void SetOnComm(std::function<void()> handler) = 0;
};

}  // namespace serial
