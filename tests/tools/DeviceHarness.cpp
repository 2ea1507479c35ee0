// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceHarness.h"

#include "testkit/PollUntil.h"
#include "testkit/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Never negative, because poll takes a negative timeout as "wait forever". Less than a millisecond
// left rounds down to 0, which makes poll return at once.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Appends what one read gives; false when there was nothing.
bool ReadSome(int fd, std::string& into) {
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  // End of file, an error and an empty non-blocking descriptor all count as nothing; callers rely
  // on their own deadline or stop.
  if (n <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

DeviceProcess::DeviceProcess(const std::vector<std::string>& options) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
  std::vector<std::string> argv{VIRTUAL_DEVICE_PATH};
  argv.insert(argv.end(), options.begin(), options.end());
  // A constructor that throws gets no destructor call, so both pipe ends must be closed here. On
  // success the parent still closes its write end: otherwise reading would never see end of file
  // when the device exits.
  try {
    pid_ = testkit::Spawn(argv, testkit::ThisEnvironment(), {testkit::kInherited, pipe[1], testkit::kDevNull});
  } catch (...) {
    ::close(pipe[0]);
    ::close(pipe[1]);
    throw;
  }
  ::close(pipe[1]);
  stdout_ = pipe[0];
}

DeviceProcess::~DeviceProcess() {
  // Skipped once waitForExit has reaped the process. SIGKILL cannot be caught, so the waitpid
  // after it ends soon and leaves no zombie.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(stdout_);
}

std::string DeviceProcess::readDevicePath() {
  const auto deadline = Clock::now() + 5s;
  std::string out;
  pollfd poll{stdout_, POLLIN, 0};
  // poll also reports a closed pipe as ready; the break on an empty read then ends the loop at
  // once instead of spinning for the full 5 seconds.
  while (out.find('\n') == std::string::npos && Clock::now() < deadline && ::poll(&poll, 1, MsLeft(deadline)) > 0)
    if (!ReadSome(stdout_, out)) break;
  const auto end = out.find('\n');
  // A line cut off before its newline counts as no path.
  return end == std::string::npos ? std::string() : out.substr(0, end);
}

// Only ever our own child: kill(-1) would signal every process we may signal,
// and kill(0) our whole process group.
void DeviceProcess::signal(int number) const {
  if (pid_ > 0) ::kill(pid_, number);
}

std::optional<int> DeviceProcess::waitForExit(std::chrono::milliseconds limit) {
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child runs and its pid once, when it reaps it.
  if (pid_ <= 0 || !testkit::PollUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) {
    return std::nullopt;
  }
  // The number may now go to another process, so signal and the destructor must not use it. A
  // second call returns nothing.
  pid_ = -1;
  // As in a shell, death by a signal is 128 plus its number: SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Call this only before waitForExit has reaped the process, since its stat entry goes with it. The
// search for the last ')' is needed because a command name may itself hold spaces or parentheses.
long DeviceProcess::cpuTicks() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Fields after the command name: state is the 3rd field, utime and stime the 14th and 15th.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string skipped;
  // Skips fields 3 to 13, eleven in all, so the next two read are 14 and 15.
  for (int field = 3; field < 14; ++field) fields >> skipped;
  long user = 0;
  long system = 0;
  fields >> user >> system;
  return user + system;
}

// With no client the device sleeps in ppoll(NULL, 0, ...), and only then:
// with one it polls the line. The kernel shows the call a process is blocked
// in, with its arguments, in /proc/PID/syscall.
bool DeviceProcess::waitUntilIdle(std::chrono::milliseconds limit) const {
  // The call number depends on the architecture; on x86-64 the prefix is "271 0x0 0x0 ". The final
  // space keeps a longer argument from matching.
  const std::string idle = std::to_string(SYS_ppoll) + " 0x0 0x0 ";
  return testkit::PollUntil(
      [&] {
        std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
        std::string call;
        std::getline(file, call);
        return call.starts_with(idle);
      },
      limit);
}

Client::Client(const std::string& devicePath)
    : fd_(::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}

Client::~Client() { ::close(fd_); }

// No text reaches npos bytes, so only the time limit ends the read.
std::string Client::readFor(std::chrono::milliseconds window) const { return readBytes(std::string::npos, window); }

// May return more than count, as one read takes up to 4096 bytes.
std::string Client::readBytes(std::size_t count, std::chrono::milliseconds limit) const {
  const auto deadline = Clock::now() + limit;
  std::string in;
  pollfd poll{fd_, POLLIN, 0};
  while (in.size() < count && Clock::now() < deadline && ::poll(&poll, 1, MsLeft(deadline)) > 0) ReadSome(fd_, in);
  return in;
}

std::string Client::readUntil(const std::string& end, std::chrono::milliseconds limit) const {
  return readUntil([&](const std::string& in) { return in.ends_with(end); }, limit);
}

// The condition is tested after each chunk, not each byte, so it must hold for the whole text so
// far.
std::string Client::readUntil(const std::function<bool(const std::string&)>& done,
                              std::chrono::milliseconds limit) const {
  const auto deadline = Clock::now() + limit;
  std::string in;
  while (!done(in) && Clock::now() < deadline) in += readBytes(1, std::chrono::milliseconds(MsLeft(deadline)));
  return in;
}

std::string Client::exchange(const std::string& bytes, std::chrono::milliseconds limit) const {
  const auto deadline = Clock::now() + limit;
  std::size_t written = 0;
  std::string in;
  while (in.size() < bytes.size() && Clock::now() < deadline) {
    // Asks for POLLOUT only while bytes remain; a writable line would otherwise wake poll at once,
    // over and over.
    pollfd poll{fd_, static_cast<short>(POLLIN | (written < bytes.size() ? POLLOUT : 0)), 0};
    if (::poll(&poll, 1, MsLeft(deadline)) <= 0) break;
    if ((poll.revents & POLLOUT) != 0) {
      const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
    }
    if ((poll.revents & POLLIN) != 0) ReadSome(fd_, in);
  }
  return in;
}

std::string Client::stuff(const std::string& pattern) const {
  std::string taken;
  const auto deadline = Clock::now() + 5s;
  auto lastTaken = Clock::now();
  while (Clock::now() - lastTaken < 200ms && Clock::now() < deadline) {
    const ssize_t n = ::write(fd_, pattern.data(), pattern.size());
    if (n > 0) {
      // The line may take only part of a write: 4 bytes of "left unread" add "left", and the next
      // write starts the pattern afresh.
      taken.append(pattern, 0, static_cast<std::size_t>(n));
      lastTaken = Clock::now();
    } else {
      std::this_thread::sleep_for(5ms);
    }
  }
  return taken;
}
