// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Process.h"

#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bench_support {
namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes.
std::size_t StatusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::size_t kilobytes = 0;
  while (status >> key) {
    // The key is read together with its colon, so the name must match whole; a value of 1234 kB
    // comes back as 1234 * 1024 = 1263616 bytes.
    if (key == name + ":" && status >> kilobytes) return kilobytes * 1024;
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

double ClockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Every thread of `pid` on a CPU so far, in seconds; nothing when it is gone.
std::optional<double> ThreadsCpuSeconds(pid_t pid) {
  // With an error code, opening the directory of a process that is gone gives an empty range
  // instead of an exception, and `any` then stays false.
  std::error_code failed;
  double nanoseconds = 0;
  bool any = false;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", failed)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double ran = 0;
    // The first field of schedstat is the thread's time on a CPU in nanoseconds. A thread that
    // ended since the listing fails to read and is left out.
    if (schedstat >> ran) {
      nanoseconds += ran;
      any = true;
    }
  }
  if (!any) return std::nullopt;
  return nanoseconds * 1e-9;
}

// Each running process's parent, from /proc/<pid>/stat (the field after the
// command's closing parenthesis and the state).
std::multimap<pid_t, pid_t> ChildrenByParent() {
  std::multimap<pid_t, pid_t> children;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", failed)) {
    const std::string name = entry.path().filename().string();
    // Only the directories of /proc with all-digit names are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // The command may itself hold spaces and parentheses, so the last ')' is the one that counts:
    // "12 (a) b) S 7" leaves " S 7", which gives parent 7.
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent) children.emplace(parent, static_cast<pid_t>(std::stol(name)));
  }
  return children;
}

// The display number $DISPLAY names (":99", ":99.0", "unix:99"), or nothing.
std::optional<std::string> DisplayNumber() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr) return std::nullopt;
  const std::string text = display;
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  // For "unix:99.0" the colon is at 4 and the dot at 7, so 7 - 4 - 1 = 2 characters are taken:
  // "99". Without a dot the count is far too large and substr stops at the end of the text.
  const std::string number = text.substr(colon + 1, text.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return number;
}

// The inodes of the listening sockets at `path` (and its abstract twin).
std::set<std::string> ListeningSockets(const std::string& path) {
  std::set<std::string> inodes;
  std::ifstream unix("/proc/net/unix");
  std::string line;
  std::getline(unix, line);  // the headings
  while (std::getline(unix, line)) {
    std::istringstream fields(line);
    std::string slot, references, protocol, flags, type, state, inode, at;
    // A socket without a name has no last field, so the read fails and the line is skipped.
    if (!(fields >> slot >> references >> protocol >> flags >> type >> state >> inode >> at)) continue;
    constexpr unsigned long kAccepting = 0x10000;  // __SO_ACCEPTCON: a socket that listens
    // The flags are printed in hexadecimal. An abstract socket's name is shown with a leading '@'.
    // The inode stays text, to be compared with the text of the links in /proc/<pid>/fd.
    if ((std::stoul(flags, nullptr, 16) & kAccepting) != 0 && (at == path || at == "@" + path)) inodes.insert(inode);
  }
  return inodes;
}

}  // namespace

std::vector<pid_t> ProcessTree(pid_t root) {
  const std::multimap<pid_t, pid_t> children = ChildrenByParent();
  std::vector<pid_t> tree{root};
  // The list grows while it is walked, so children of children are found in turn, level by level.
  // It goes by index because push_back may move the elements and would invalidate iterators.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const auto [first, last] = children.equal_range(tree[i]);
    for (auto child = first; child != last; ++child) tree.push_back(child->second);
  }
  return tree;
}

double TreeCpuSeconds(pid_t pid) {
  // The root is read on its own first because ProcessTree returns it even when no such process
  // exists.
  const std::optional<double> own = ThreadsCpuSeconds(pid);
  if (!own) throw std::runtime_error("process " + std::to_string(pid) + " is gone");
  double seconds = *own;
  const std::vector<pid_t> tree = ProcessTree(pid);
  // Starts at 1, as the root is already counted. A descendant that ends between the listing and
  // the reading adds 0 rather than failing the measurement.
  for (std::size_t i = 1; i < tree.size(); ++i) seconds += ThreadsCpuSeconds(tree[i]).value_or(0);
  return seconds;
}

bool TreeHasOpen(pid_t root, const std::filesystem::path& file) {
  for (const pid_t pid : ProcessTree(root)) {
    std::error_code unreadable;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", unreadable)) {
      // The link's text is compared with `file` as paths, without resolving either, so `file` must
      // be spelled the way /proc shows it.
      if (std::filesystem::read_symlink(fd.path(), unreadable) == file) return true;
    }
  }
  return false;
}

std::optional<pid_t> XServerPid() {
  const std::optional<std::string> number = DisplayNumber();
  if (!number) return std::nullopt;
  const std::set<std::string> inodes = ListeningSockets("/tmp/.X11-unix/X" + *number);
  if (inodes.empty()) return std::nullopt;
  std::error_code failed;
  for (const auto& process : std::filesystem::directory_iterator("/proc", failed)) {
    const std::string name = process.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code unreadable;
    for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", unreadable)) {
      const std::string target = std::filesystem::read_symlink(fd.path(), unreadable).string();
      // For "socket:[12345]", 14 characters long, substr(8, 14 - 9) cuts off the prefix and the
      // closing bracket and leaves "12345".
      if (target.rfind("socket:[", 0) == 0 && inodes.count(target.substr(8, target.size() - 9)) != 0) {
        return static_cast<pid_t>(std::stol(name));
      }
    }
  }
  return std::nullopt;
}

Child::Child(std::vector<std::string> argv, const std::vector<std::string>& extra, const std::array<int, 3>& streams) {
  if (argv.empty()) throw std::runtime_error("no program to start");
  if (argv[0].find('/') == std::string::npos) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
      // The first folder with an executable of that name wins, and empty PATH entries are skipped.
      // When none matches, argv[0] goes to Spawn unchanged.
      if (!folder.empty() && access((folder + "/" + argv[0]).c_str(), X_OK) == 0) {
        argv[0] = folder + "/" + argv[0];
        break;
      }
    }
  }
  std::vector<std::string> environment;
  const auto named = [](const std::string& variable, const std::string& other) {
    // Compares the names with their '=' included, so "PATH=/a" and "PATHS=/b" count as different
    // variables.
    return variable.substr(0, variable.find('=') + 1) == other.substr(0, other.find('=') + 1);
  };
  for (const std::string& variable : testkit::ThisEnvironment()) {
    bool replaced = false;
    for (const std::string& given : extra) replaced = replaced || named(variable, given);
    if (!replaced) environment.push_back(variable);
  }
  // The inherited variables that `extra` names were left out above, so the given values do not
  // compete with the old ones.
  environment.insert(environment.end(), extra.begin(), extra.end());
  pid_ = testkit::Spawn(std::move(argv), std::move(environment), streams);
}

Child::~Child() { Stop(); }

int Child::Stop() {
  // Once the child is reaped, the system may give its pid to another process, so a recorded status
  // must keep the signal from being sent again.
  if (!status_) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = status;
  }
  return *status_;
}

bool Child::Ended() {
  if (status_) return true;
  int status = 0;
  // With WNOHANG waitpid returns 0 while the child still runs. Once it returns the pid the child
  // is reaped, and the status is kept because it can't be fetched a second time.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  status_ = status;
  return true;
}

std::size_t ResidentBytes() { return StatusBytes("VmRSS"); }

std::size_t PeakResidentBytes() { return StatusBytes("VmHWM"); }

bool ResetPeakResident() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  // The stream buffers the write, so the kernel's refusal shows only after the flush; a file that
  // did not open also makes good() false.
  clearRefs.flush();
  return clearRefs.good();
}

void ReturnFreeMemory() { malloc_trim(0); }

double MonotonicSeconds() { return ClockSeconds(CLOCK_MONOTONIC); }

double ThreadCpuSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }

double ProcessCpuSeconds() { return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace bench_support
