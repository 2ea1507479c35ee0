// SPDX-License-Identifier: GPL-3.0-or-later
#include "Compositor.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "testkit/PollUntil.h"

namespace {

using namespace std::chrono_literals;

// The first entry of `folder` whose name starts with `prefix` and does not end with `notEnding`.
std::string EntryStartingWith(const std::filesystem::path& folder, const std::string& prefix,
                              const std::string& notEnding = "") {
  // With the error code, a folder that cannot be opened counts as empty instead of throwing, so
  // the caller gets "" as for no match and can ask again.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::string name = entry.path().filename().string();
    // With "wayland-" and ".lock", "wayland-1.lock" is passed over and "wayland-1" returned. The
    // empty `notEnding` needs its own test, as every string ends with the empty one.
    if (name.starts_with(prefix) && (notEnding.empty() || !name.ends_with(notEnding))) return name;
  }
  return "";
}

// The node of the window of `pid` in sway's tree, or a null value.
QJsonObject WindowOf(const QJsonObject& node, qint64 pid) {
  // A node without a pid reads as 0, which matches no real process, so the search goes on into its
  // children.
  if (node.value(QStringLiteral("pid")).toInteger() == pid) return node;
  for (const char* children : {"nodes", "floating_nodes"}) {
    // A missing list reads as an empty array, which is what ends the recursion at the leaves.
    for (const auto child : node.value(QLatin1String(children)).toArray()) {
      QJsonObject found = WindowOf(child.toObject(), pid);
      if (!found.isEmpty()) return found;
    }
  }
  return {};
}

}  // namespace

const char* const Compositor::kMissing =
    "needs sway, weston, wtype and wl-clipboard (scripts/install-deps installs them)";

bool Compositor::Installed() {
  for (const char* tool :
       {CORVANE_SWAY, CORVANE_WESTON, CORVANE_SWAYMSG, CORVANE_WTYPE, CORVANE_WL_PASTE, CORVANE_WL_COPY}) {
    if (access(tool, X_OK) != 0) return false;
  }
  return true;
}

Compositor::Compositor(Kind kind) {
  const std::filesystem::path runtime = runtime_.path();
  chmod(runtime.c_str(), 0700);  // as a login's runtime folder is; clients warn about any other mode
  const std::string log = " 2>'" + (runtime / "log").string() + "'";
  if (kind == Kind::Sway) {
    { std::ofstream(runtime / "config") << "output HEADLESS-1 resolution 1280x1024\n"; }
    const std::string namespaced = geteuid() == 0 ? "unshare --user --map-user=1000 --map-group=1000 " : "";
    // `exec` puts the compositor in the shell's place, so that the signals sent through `sway_`
    // reach it and not a shell waiting for it.
    sway_.emplace("/bin/sh",
                  std::vector<std::string>{
                      "-c", "XDG_RUNTIME_DIR='" + runtime.string() +
                                "' WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman exec " +
                                namespaced + CORVANE_SWAY " -c '" + (runtime / "config").string() + "'" + log});
  } else {
    sway_.emplace("/bin/sh",
                  std::vector<std::string>{"-c", "XDG_RUNTIME_DIR='" + runtime.string() +
                                                     "' exec " CORVANE_WESTON
                                                     " --backend=headless-backend.so --use-pixman --idle-time=0"
                                                     " --socket=wayland-corvane" +
                                                     log});
  }
  std::string socket;
  // Sway is up once both its sockets exist. Weston has no sway-ipc socket, so "none" fills `ipc_`
  // and only the Wayland socket is waited for.
  const bool up = testkit::PollUntil(
      [&] {
        socket = EntryStartingWith(runtime, "wayland-", ".lock");
        ipc_ = kind == Kind::Sway ? EntryStartingWith(runtime, "sway-ipc.") : "none";
        return !socket.empty() && !ipc_.empty();
      },
      60s);
  if (!up) throw std::runtime_error("the environment did not come up: the compositor did not start: " + Log());
  // The search gave a bare file name; swaymsg's -s takes the whole path.
  ipc_ = (runtime / ipc_).string();
  // Set only now that there is a socket to name: the compositor got its folder on its own command
  // line, and a failed start leaves these two variables alone.
  runtimeDir_.emplace("XDG_RUNTIME_DIR", runtime.string());
  socket_.emplace("WAYLAND_DISPLAY", socket);
}

// A failed test shows what the compositor said, beside the program's own
// messages (which go to the test's output as they come).
Compositor::~Compositor() {
  // Empty after Stop(), which has already waited for the end.
  if (sway_) {
    sway_->signal(SIGTERM);
    sway_->waitForExit(10s);
  }
  // Read after the compositor's end, to have its last lines, and while `runtime_`, which removes
  // the log with its folder, still lives.
  if (testing::Test::HasFailure()) std::cerr << "----- the compositor's log -----\n" << Log() << "-----\n";
}

std::string Compositor::Log() const {
  // A log that is not there yet reads as empty text.
  std::ifstream log(runtime_.path() / "log");
  return std::string(std::istreambuf_iterator<char>(log), {});
}

void Compositor::Stop(int signal) {
  // Needs a compositor that is still running, so a second call is not allowed. If the wait fails,
  // `sway_` stays set and the destructor tries again with SIGTERM.
  sway_->signal(signal);
  if (!sway_->waitForExit(10s)) throw std::runtime_error("sway did not end");
  sway_.reset();
}

std::string Compositor::Run(const std::vector<std::string>& command) const {
  // `command` must not be empty: its first entry is the program, the rest its arguments.
  RunningProgram tool(command.front(), std::vector<std::string>(command.begin() + 1, command.end()));
  tool.closeInput();
  std::string output;
  while (const auto line = tool.readLine(10s)) output += *line + "\n";
  if (tool.waitForExit(10s) != 0) throw std::runtime_error(command.front() + " failed");
  return output;
}

void Compositor::CloseWindowOf(pid_t pid) const {
  // For pid 1234 sway is sent "[pid=1234] kill".
  Run({CORVANE_SWAYMSG, "-s", ipc_, "[pid=" + std::to_string(pid) + "] kill"});
}

std::optional<std::string> Compositor::FocusedAppIdOf(pid_t pid, std::chrono::milliseconds limit) const {
  std::optional<std::string> appId;
  // The result is not needed: `appId` stays empty when the time runs out. A swaymsg that fails
  // ends the wait with Run()'s exception.
  testkit::PollUntil(
      [&] {
        const QByteArray tree = QByteArray::fromStdString(Run({CORVANE_SWAYMSG, "-s", ipc_, "-t", "get_tree"}));
        const QJsonObject window = WindowOf(QJsonDocument::fromJson(tree).object(), pid);
        // While the window is not in the tree yet, the null object reads as not focused and the
        // polling goes on.
        if (window.value(QStringLiteral("focused")).toBool()) {
          appId = window.value(QStringLiteral("app_id")).toString().toStdString();
        }
        // Each round starts a swaymsg process, so the rounds are spaced out.
        if (!appId) std::this_thread::sleep_for(50ms);
        return appId.has_value();
      },
      limit);
  return appId;
}
