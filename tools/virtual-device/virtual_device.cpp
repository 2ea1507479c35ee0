// SPDX-License-Identifier: GPL-3.0-or-later
// virtual-device: a pseudo-terminal that behaves like a serial device, so the terminal can
// be tried and tested without hardware. See kUsage in DeviceOptions.h.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <span>
#include <string>
#include <system_error>

#include "DeviceLoop.h"
#include "DeviceOptions.h"
#include "pty/Pty.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int) { stopRequested = 1; }

// Blocks the stop signals and routes them to RequestStop; returns the mask to wait with,
// which lets them through.
sigset_t CatchStopSignals() {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  struct sigaction action {};
  action.sa_handler = RequestStop;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&stopSignals, signal);
    sigaction(signal, &action, nullptr);
  }
  sigset_t waitMask;
  sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&waitMask, signal);
  return waitMask;
}

// A symlink giving the device a stable name for as long as the device runs.
class DeviceLink {
 public:
  DeviceLink(std::string path, std::string target) : path_(std::move(path)), target_(std::move(target)) {
    if (path_.empty()) return;
    struct stat status {};
    // A link left behind by a device that was killed points nowhere useful: take its name.
    if (::lstat(path_.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) ::unlink(path_.c_str());
    if (::symlink(target_.c_str(), path_.c_str()) != 0)
      throw std::system_error(errno, std::generic_category(), "cannot create the link " + path_);
  }
  ~DeviceLink() {
    // Only our own link goes: another device may have taken the name since.
    if (!path_.empty() && pointsToTarget()) ::unlink(path_.c_str());
  }
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

 private:
  bool pointsToTarget() const {
    char buffer[4096];
    const ssize_t n = ::readlink(path_.c_str(), buffer, sizeof buffer);
    return n >= 0 && std::string(buffer, static_cast<std::size_t>(n)) == target_;
  }

  std::string path_;
  std::string target_;
};

}  // namespace

int main(int argc, char** argv) {
  const auto options = virtual_device::ParseOptions(std::span(argv + 1, static_cast<std::size_t>(argc - 1)));
  if (!options) {
    std::fputs(virtual_device::kUsage, stderr);
    return 2;
  }
  try {
    const sigset_t waitMask = CatchStopSignals();
    const pty::Pty line(pty::Pty::Slave::LeftToClients);
    const DeviceLink link(options->linkPath, line.SlavePath());
    std::printf("%s\n", line.SlavePath().c_str());
    std::fflush(stdout);
    virtual_device::RunDevice(line, *options, stopRequested, waitMask);
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "virtual-device: %s\n", error.what());
    return 1;
  }
  return 0;
}
