// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/app/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

// Runs an Xvfb process for the lifetime of an object and learns its display number through a pipe.
// A step that fails leaves display_ empty and puts the cause in reason_. The destructor goes by
// pid_ alone, so a server that started but never reported its display is stopped too.
extern char** environ;

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

}  // namespace

// Xvfb picks a free display and writes its number to -displayfd once it
// accepts connections, so nothing is guessed or polled.
XServer::XServer() {
  if (access(kXvfb, X_OK) != 0) {
    reason_ = std::string(kXvfb) + " is not installed (Debian package xvfb)";
    return;
  }
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    reason_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  const std::string fd = std::to_string(ready[1]);
  std::vector<std::string> args{kXvfb, "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "1280x1024x24"};
  // These pointers lead into the strings of args, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], ready[1]);  // clears close-on-exec for Xvfb
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int failed = posix_spawn(&pid_, kXvfb, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, read() reports end of file if Xvfb exits early.
  close(ready[1]);
  if (failed != 0) {
    // A failed spawn leaves pid_ unspecified, and the destructor must not signal it.
    pid_ = -1;
    reason_ = std::string("cannot start Xvfb: ") + std::strerror(failed);
    close(ready[0]);
    return;
  }
  std::string number;
  pollfd entry{ready[0], POLLIN, 0};
  char buffer[16];
  while (poll(&entry, 1, 10'000) > 0) {
    const ssize_t got = read(ready[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
    // The number may come in pieces; only the newline shows that "12" is not the start of "123".
    if (number.find('\n') != std::string::npos) break;
  }
  close(ready[0]);
  if (number.empty() || number.find('\n') == std::string::npos) {
    reason_ = "Xvfb did not say which display it runs on within 10 s";
    return;
  }
  display_ = ":" + number.substr(0, number.find('\n'));
}

XServer::~XServer() {
  // kill() with 0 or -1 would signal many processes, not one.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}
