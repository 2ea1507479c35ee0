// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunningProgram.h"

#include "testkit/PollUntil.h"
#include "testkit/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll() takes a negative timeout as "wait for ever": 5 ms past the deadline
// gives 0, not -5.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// The test's environment, with the offscreen platform unless one is chosen:
// a program started on a machine with no display (a distribution's build)
// would otherwise fail to connect to one and end before it does anything.
std::vector<std::string> ProgramEnvironment() {
  std::vector<std::string> variables = testkit::ThisEnvironment();
  if (getenv("QT_QPA_PLATFORM") == nullptr) variables.emplace_back("QT_QPA_PLATFORM=offscreen");
  return variables;
}

}  // namespace

RunningProgram::RunningProgram(const std::string& path, const std::vector<std::string>& args, Errors errors) {
  int in[2];
  int out[2];
  int err[2] = {-1, -1};
  // Close-on-exec keeps stray copies of these ends out of started programs; one that held in[1]
  // would never see its own input end.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
      (errors == Errors::ClosedPipe && pipe2(err, O_CLOEXEC) != 0)) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  // With the only reading end gone before the program starts, its writes to standard error fail
  // with EPIPE instead of filling a pipe.
  if (err[0] >= 0) close(err[0]);
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  // Read gives both streams the same pipe, so readLine() returns lines of either in the order they
  // were written.
  const int errorStream = errors == Errors::Read ? out[1] : errors == Errors::ClosedPipe ? err[1] : testkit::kInherited;
  // This process ignores SIGPIPE, so that writing to a program that died
  // fails the test instead of ending the test run; the program starts with
  // every signal at its default all the same (Spawn).
  std::signal(SIGPIPE, SIG_IGN);
  try {
    pid_ = testkit::Spawn(argv, ProgramEnvironment(), {in[0], out[1], errorStream});
  } catch (...) {
    // The destructor does not run when the constructor throws, so the ends are closed here; err[0]
    // is closed already, and err[1] is -1 except with ClosedPipe.
    for (const int fd : {in[0], in[1], out[0], out[1], err[1]}) {
      if (fd >= 0) close(fd);
    }
    throw;
  }
  if (err[1] >= 0) close(err[1]);
  // This process must drop its copies of the program's ends: while out[1] stayed open here,
  // reading would never report the end of output.
  close(in[0]);
  close(out[1]);
  input_ = in[1];
  output_ = out[0];
}

RunningProgram::~RunningProgram() {
  // waitForExit() leaves -1 here, and kill(-1, ...) would signal every process the user may
  // signal.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0) close(input_);
  close(output_);
}

// Bytes past the line feed stay in pending_ for the next call: after "ab\ncd" it returns "ab" and
// keeps "cd". A last line without a line feed is never returned.
std::optional<std::string> RunningProgram::readLine(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const auto end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    pollfd entry{output_, POLLIN, 0};
    if (poll(&entry, 1, MsLeft(deadline)) <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

std::optional<std::string> RunningProgram::readLineStartingWith(const std::string& prefix,
                                                                std::chrono::milliseconds limit) {
  // One deadline covers all the lines: if skipped ones took 3 s of 10, 7 s remain. Skipped lines
  // are lost to later calls.
  const auto deadline = Clock::now() + limit;
  while (auto line = readLine(std::chrono::milliseconds(MsLeft(deadline)))) {
    if (line->starts_with(prefix)) return line;
  }
  return std::nullopt;
}

bool RunningProgram::hasWritten(std::chrono::milliseconds limit) {
  if (!pending_.empty()) return true;
  pollfd entry{output_, POLLIN, 0};
  // At the end of output poll() also returns above 0, with POLLHUP alone, so POLLIN is checked.
  return poll(&entry, 1, static_cast<int>(limit.count())) > 0 && (entry.revents & POLLIN) != 0;
}

void RunningProgram::writeLine(const std::string& line) {
  const std::string bytes = line + "\n";
  if (write(input_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error(std::string("write to the program: ") + std::strerror(errno));
  }
}

void RunningProgram::closeInput() {
  close(input_);
  // Keeps the destructor from closing a descriptor number that may have been reused.
  input_ = -1;
}

void RunningProgram::signal(int number) const {
  if (pid_ > 0) kill(pid_, number);
}

std::optional<int> RunningProgram::waitForExit(std::chrono::milliseconds limit) {
  int status = 0;
  if (pid_ <= 0 || !testkit::PollUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) {
    return std::nullopt;
  }
  // Once reaped, the id may go to another process; from here signal() and the destructor leave it
  // alone, and a second wait returns nothing.
  pid_ = -1;
  // Follows the shell's convention: SIGKILL, 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
