// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/PortMap.h"

#include "terminal/CommaFields.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <tuple>
#include <utility>

namespace serial {
namespace {

// Maps port numbers, counted from 1, to device paths, and carries the lock folder along.
// FromEnvironment takes the paths from CORVANE_PORTS when it is set, and otherwise from a scan of
// the class folder, sorted and then cut to kPortCount. Device looks up one port; Ignored returns
// the paths beyond the last port.
std::vector<std::string> SystemDevices() {
  std::vector<std::string> devices = ListSerialDevices();
  if (devices.size() > terminal::kPortCount) devices.resize(terminal::kPortCount);
  return devices;
}

// The serial core's type of the port, where the driver tells it; 0 is a
// port the driver has room for and no hardware behind (most of ttyS0-31).
bool IsUnknownPort(const std::filesystem::path& entry) {
  std::ifstream type(entry / "type");
  int number = -1;
  // The extraction must be tested too: text that is no number also leaves 0 in `number`. A missing
  // or unreadable type file therefore keeps the port.
  return type >> number && number == 0;
}

}  // namespace

PortMap::PortMap(std::vector<std::string> devices, std::string lockFolder)
    : devices_(std::move(devices)), lockFolder_(std::move(lockFolder)) {}

PortMap PortMap::FromEnvironment() {
  std::string lockFolder =
      qEnvironmentVariableIsSet("CORVANE_LOCK_DIR") ? qgetenv("CORVANE_LOCK_DIR").toStdString() : SystemLockFolder();
  // A variable that is set but empty still counts as set, so no scan is made.
  if (qEnvironmentVariableIsSet("CORVANE_PORTS")) {
    return PortMap(ParsePortList(qgetenv("CORVANE_PORTS").toStdString()), std::move(lockFolder));
  }
  return PortMap(SystemDevices(), std::move(lockFolder));
}

std::string PortMap::Device(int n) const {
  // An empty path means no device is assigned; QtSerialPort::Open reports it as kNoDevice.
  if (n < 1 || n > terminal::kPortCount || static_cast<std::size_t>(n) > devices_.size()) return {};
  return devices_[n - 1];
}

std::vector<std::string> PortMap::Ignored() const {
  // Without this check, begin() + kPortCount could pass the end of a short list.
  if (devices_.size() <= static_cast<std::size_t>(terminal::kPortCount)) return {};
  return {devices_.begin() + terminal::kPortCount, devices_.end()};
}

std::vector<std::string> ListSerialDevices(const std::string& classFolder) {
  std::vector<std::string> devices;
  std::error_code failed;
  // With the error code, a folder that cannot be opened yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(classFolder, failed)) {
    std::error_code missing;
    if (!std::filesystem::exists(entry.path() / "device" / "driver", missing) || IsUnknownPort(entry.path())) continue;
    devices.push_back("/dev/" + entry.path().filename().string());
  }
  // Directory order is unspecified; sorting keeps the numbering independent of it.
  SortDeviceNames(devices);
  return devices;
}

void SortDeviceNames(std::vector<std::string>& devices) {
  // A name is split into its text before the trailing number and that number.
  const auto key = [](const std::string& name) {
    // For a name of digits only, npos + 1 wraps to 0 and the prefix is empty.
    const std::size_t digits = name.find_last_not_of("0123456789") + 1;
    const std::string_view number = std::string_view(name).substr(digits);
    // Length before digits gives numeric order without a conversion that could overflow: ttyS2
    // (length 1) precedes ttyS10 (length 2).
    return std::make_tuple(name.substr(0, digits), number.size(), number);
  };
  std::sort(devices.begin(), devices.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
}

std::vector<std::string> ParsePortList(std::string_view text) {
  std::vector<std::string> devices;
  for (const auto field : terminal::SplitCommaFields(text)) devices.emplace_back(field);
  // Short lists are padded with unassigned ports; longer ones keep their surplus for Ignored.
  if (devices.size() < static_cast<std::size_t>(terminal::kPortCount)) devices.resize(terminal::kPortCount);
  return devices;
}

}  // namespace serial
