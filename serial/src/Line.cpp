// SPDX-License-Identifier: GPL-3.0-or-later
#include "Line.h"

#include <termios.h>

#include <cerrno>
#include <optional>
#include <string>

#include "CustomSpeed.h"
#include "serial/LineCannotCarryOut.h"

namespace serial {
namespace {

std::optional<speed_t> StandardSpeed(int speed) {
  static constexpr struct {
    int bits;
    speed_t constant;
  } kSpeeds[] = {
      {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
      {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
      {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
      {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
      {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
      {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
  };
  for (const auto& s : kSpeeds) {
    if (s.bits == speed) return s.constant;
  }
  return std::nullopt;
}

tcflag_t DataBits(int bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

tcflag_t Parity(terminal::Parity parity) {
  switch (parity) {
    case terminal::Parity::kEven: return PARENB;
    case terminal::Parity::kOdd: return PARENB | PARODD;
    case terminal::Parity::kMark: return PARENB | PARODD | CMSPAR;
    case terminal::Parity::kSpace: return PARENB | CMSPAR;
    case terminal::Parity::kNone: break;
  }
  return 0;
}

}  // namespace

// DataBits gives CS8 for fewer than 5, and the termios flags have no 1.5
// stop bits (CSTOPB is 2): the drivers would take both and run those.
std::string LineCannotCarryOut(const terminal::LineSettings& settings) {
  if (settings.dataBits < 5) {
    return std::to_string(settings.dataBits) + " data bits cannot be set on this system (the line would run 8)";
  }
  if (settings.stopBits == terminal::StopBits::kOneAndHalf) {
    return "1.5 stop bits cannot be set on this system (the line would run 1)";
  }
  return {};
}

int SetLine(int descriptor, const terminal::LineSettings& settings) {
  termios line{};
  if (::tcgetattr(descriptor, &line) != 0) return errno;
  ::cfmakeraw(&line);
  // Every byte as it came: no parity check that would drop or mark one.
  line.c_iflag &= ~(INPCK | PARMRK | IGNPAR | IXON | IXOFF | IXANY);
  // The input speed follows the output's: a custom speed set before left
  // its own mark there, which would otherwise keep the old input speed.
  line.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CIBAUD);
  line.c_cflag |= CREAD | CLOCAL | DataBits(settings.dataBits) | Parity(settings.parity);
  if (settings.stopBits == terminal::StopBits::kTwo) line.c_cflag |= CSTOPB;
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  const std::optional<speed_t> standard = StandardSpeed(settings.speed);
  if (standard && (::cfsetispeed(&line, *standard) != 0 || ::cfsetospeed(&line, *standard) != 0)) return errno;
  // TCSANOW: TCSAFLUSH would empty the input queue.
  if (::tcsetattr(descriptor, TCSANOW, &line) != 0) return errno;
  if (!standard) return SetCustomSpeed(descriptor, static_cast<unsigned>(settings.speed));
  return 0;
}

}  // namespace serial
