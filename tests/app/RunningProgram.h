// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program under test, run as a process of its own with its standard input
// and output on pipes, and its standard error as `errors` says. Killed when
// dropped if it is still running. Throws std::runtime_error when it cannot be
// started.
class RunningProgram {
 public:
  enum class Errors {
    Inherited,   // the test's own
    Read,        // read with its output
    ClosedPipe,  // a pipe whose reading end is closed, as in `corvane 2>&1 | true`
  };
  RunningProgram(const std::string& path, const std::vector<std::string>& args, Errors errors = Errors::Inherited);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The next line it writes, without the line feed; nothing when none comes
  // within `limit` or its output ends.
  std::optional<std::string> readLine(std::chrono::milliseconds limit);
  // The first line that starts with `prefix`, skipping others.
  std::optional<std::string> readLineStartingWith(const std::string& prefix, std::chrono::milliseconds limit);
  // Whether it has written anything not yet read, waiting up to `limit` for
  // it to; reads nothing.
  bool hasWritten(std::chrono::milliseconds limit);
  void writeLine(const std::string& line);
  void closeInput();
  void signal(int number) const;
  // Its process id while it runs; -1 once it has been waited for.
  pid_t pid() const { return pid_; }
  // The exit code, 128 + the signal when a signal ended it, or nothing when
  // it is still running after `limit`.
  std::optional<int> waitForExit(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;
};
