/*
 * Builds the list of device paths that port numbers index, counting from 1. CORVANE_PORTS, when
 * set, even to nothing, replaces the system's own devices. Either way Device() answers from the
 * stored list, without looking at the system again.
 */
#include "serial/PortMap.h"

#include "serial/CommaFields.h"

#include <QSerialPortInfo>
#include <QtGlobal>
#include <algorithm>
#include <utility>

namespace serial {
namespace {

std::vector<std::string> SystemDevices() {
  std::vector<std::string> devices;
#ifdef Q_OS_WIN
  for (int n = 1; n <= PortMap::kPortCount; ++n) devices.push_back("COM" + std::to_string(n));
#else
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    devices.push_back(info.systemLocation().toStdString());
  }
  // Sorting before the cut makes the choice independent of enumeration order; as plain text,
  // ttyS10 sorts before ttyS2.
  std::sort(devices.begin(), devices.end());
  if (devices.size() > PortMap::kPortCount) devices.resize(PortMap::kPortCount);
#endif
  return devices;
}

}  // namespace

PortMap::PortMap(std::vector<std::string> devices) : devices_(std::move(devices)) {}

PortMap PortMap::FromEnvironment() {
  if (qEnvironmentVariableIsSet("CORVANE_PORTS")) {
    return PortMap(ParsePortList(qgetenv("CORVANE_PORTS").toStdString()));
  }
  return PortMap(SystemDevices());
}

std::string PortMap::Device(int n) const {
  // The list may be shorter than kPortCount, as when the system reports fewer devices.
  if (n < 1 || n > kPortCount || static_cast<std::size_t>(n) > devices_.size()) return {};
  return devices_[n - 1];
}

std::vector<std::string> ParsePortList(std::string_view text) {
  std::vector<std::string> devices;
  for (const auto field : SplitCommaFields(text)) {
    if (devices.size() == PortMap::kPortCount) break;
    devices.emplace_back(field);
  }
  // The loop stops at kPortCount, so this can only pad with empty entries, never cut.
  devices.resize(PortMap::kPortCount);
  return devices;
}

}  // namespace serial
