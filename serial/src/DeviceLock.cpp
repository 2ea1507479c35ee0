// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/DeviceLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>

#include "notation/notation.h"
#include "terminal/SerialError.h"

namespace serial {
namespace {

// QLockFile's form is the longest a program writes: the id, the program's
// name, the host's, and the machine and boot ids.
constexpr off_t kLockFileLimit = 1024;
// Lock paths that change under us while we look (a peer taking and dropping
// its lock) are looked at again this many times before we give up.
constexpr int kAttempts = 3;

std::string Reason(int code) { return std::strerror(code); }

// Paths in messages are in the ASCII view's notation, so that control
// characters in a device's name cannot act in a message box or on a terminal.
std::string Shown(const std::string& text) { return notation::RenderEscaped(text); }

terminal::SerialError Unavailable(const std::string& description) {
  return terminal::SerialError(terminal::kPortNotAvailable, description);
}

terminal::SerialError HeldBy(const std::string& device, pid_t owner) {
  return Unavailable(Shown(device) + " is locked by another program (pid " + std::to_string(owner) +
                     "). Close it there and try again.");
}

terminal::SerialError HeldByUnknown(const std::string& device) {
  return Unavailable(Shown(device) + " is locked by another program that is using it. Close it there and try again.");
}

terminal::SerialError NotALock(const std::string& device, const std::string& path, const std::string& what) {
  return Unavailable("Cannot open " + Shown(device) + ": its lock file " + Shown(path) + " " + what + ". Remove " +
                     Shown(path) + " and try again.");
}

terminal::SerialError CannotRemove(const std::string& device, const std::string& path, pid_t owner, int code) {
  return Unavailable("Cannot open " + Shown(device) + ": its lock file " + Shown(path) + " was left by process " +
                     std::to_string(owner) + ", which has ended, and cannot be removed (" + Reason(code) +
                     "). Remove " + Shown(path) + " and try again.");
}

terminal::SerialError FolderFailure(const std::string& device, const std::string& folder, int code) {
  return Unavailable("Cannot open " + Shown(device) + ": its lock file cannot be made in " + Shown(folder) + " (" +
                     Reason(code) + "). Check that " + Shown(folder) + " is a folder you may write to.");
}

terminal::SerialError LockNameTooLong(const std::string& device, std::size_t length) {
  return Unavailable("Cannot open " + Shown(device) + ": the name of its lock file would be " + std::to_string(length) +
                     " characters long, and the system allows " + std::to_string(NAME_MAX) +
                     ". Give the device a shorter path.");
}

// The device's own node, whatever link or relative name the user gave for
// it: its lock file is then the one other programs look for, and the same
// however it was named. A relative name is read as Qt reads it: one that
// starts with ./ or ../ from the current folder, any other under /dev.
std::string RealNode(const std::string& device) {
  const bool asGiven = device.starts_with('/') || device.starts_with("./") || device.starts_with("../");
  const std::string path = asGiven ? device : "/dev/" + device;
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) throw std::system_error(errno, std::generic_category(), device);
  return real.get();
}

std::string WhatIsNot(mode_t mode) {
  if (S_ISLNK(mode)) return "is a symbolic link, not a lock";
  if (S_ISFIFO(mode)) return "is a named pipe, not a lock";
  if (S_ISDIR(mode)) return "is a folder, not a lock";
  if (S_ISSOCK(mode)) return "is a socket, not a lock";
  return "is a device, not a lock";
}

// What was at the lock path when we wanted to make it: gone again, a lock
// naming its owner, or something else, in words.
struct Found {
  bool gone = false;
  std::optional<pid_t> owner;
  std::string what;
};

Found Gone() { return Found{true, std::nullopt, ""}; }
Found Owner(pid_t pid) { return Found{false, pid, ""}; }
Found NotALockBut(std::string what) { return Found{false, std::nullopt, std::move(what)}; }

// Reads the text of a lock file that is a regular file of a lock's size,
// opening nothing else: a FIFO or a device would block or act on being
// opened, a link lead anywhere, and a big file take any amount of memory.
// The path is first taken as it is (O_PATH opens nothing and follows no
// link), and only what that names is reopened for reading once it is known
// to be a regular file, so nothing can be swapped in between.
Found Inspect(const std::string& path) {
  const int handle = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (handle < 0) {
    if (errno == ENOENT) return Gone();
    return NotALockBut("cannot be examined (" + Reason(errno) + ")");
  }
  struct stat seen {};
  const bool examined = ::fstat(handle, &seen) == 0;
  if (!examined || !S_ISREG(seen.st_mode)) {
    ::close(handle);
    return NotALockBut(examined ? WhatIsNot(seen.st_mode) : "cannot be examined (" + Reason(errno) + ")");
  }
  const int file = ::open(("/proc/self/fd/" + std::to_string(handle)).c_str(), O_RDONLY | O_CLOEXEC);
  const int code = errno;
  ::close(handle);
  if (file < 0) return NotALockBut("cannot be read (" + Reason(code) + ")");
  std::string text(static_cast<std::size_t>(kLockFileLimit) + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(file, text.data() + got, text.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(file);
  text.resize(got);
  if (text.size() > static_cast<std::size_t>(kLockFileLimit)) {
    return NotALockBut("is " + std::to_string(seen.st_size) + " bytes long, more than a lock file holds");
  }
  if (text.empty()) return NotALockBut("is empty");
  const std::optional<pid_t> owner = LockOwner(text);
  if (!owner) return NotALockBut("holds no process id");
  return Owner(*owner);
}

// The message names the holder when the system says who it is.
terminal::SerialError FlockedBy(const std::string& device, int descriptor) {
  struct stat node {};
  std::ifstream locks("/proc/locks");
  const std::string text((std::istreambuf_iterator<char>(locks)), std::istreambuf_iterator<char>());
  const std::optional<pid_t> holder =
      ::fstat(descriptor, &node) == 0 ? FlockHolder(text, node.st_dev, node.st_ino) : std::nullopt;
  return holder ? HeldBy(device, *holder) : HeldByUnknown(device);
}

// A process we may not signal still runs: it is another user's.
bool Runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Our id in the ten-character form.
bool WriteOwnId(int file, pid_t pid) {
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(pid));
  return ::write(file, text, static_cast<std::size_t>(length)) == length;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// A name of our own in the lock folder, made as an empty file that only we
// can have made; "" with errno set when the folder takes none. Not "LCK..",
// so that no peer takes it for a device's lock.
std::string MakeOwnName(const std::string& folder, int* file) {
  std::string name = folder + "/.corvane-lock.XXXXXX";
  *file = ::mkostemp(name.data(), O_CLOEXEC);
  return *file < 0 ? "" : name;
}

// Our lock, whole, under a name of our own.
struct Written {
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
};

// Nothing, with errno set, when the folder takes no file.
std::optional<Written> WriteLockAside(const std::string& folder, pid_t pid) {
  int file = -1;
  Written written{MakeOwnName(folder, &file)};
  if (file < 0) return std::nullopt;
  struct stat made {};
  const bool done = ::fchmod(file, 0644) == 0 && WriteOwnId(file, pid) && ::fstat(file, &made) == 0;
  const int code = errno;
  ::close(file);
  if (!done) {
    ::unlink(written.name.c_str());
    errno = code;
    return std::nullopt;
  }
  written.device = made.st_dev;
  written.inode = made.st_ino;
  return written;
}

// A lock naming us that no port of ours backs was left by an earlier process
// that had our id (in another PID namespace, or before the ids wrapped).
bool IsGone(pid_t pid) { return pid == ::getpid() || !Runs(pid); }

}  // namespace

LockFileClaim::LockFileClaim(std::string path, dev_t device, ino_t inode, pid_t owner)
    : path_(std::move(path)), device_(device), inode_(inode), owner_(owner) {}

void LockFileClaim::Remove() {
  const std::lock_guard lock(mutex_);
  if (removed_) return;
  removed_ = true;
  struct stat now {};
  if (::lstat(path_.c_str(), &now) != 0 || now.st_dev != device_ || now.st_ino != inode_) return;
  if (Inspect(path_).owner != owner_) return;
  ::unlink(path_.c_str());
}

std::string SystemLockFolder() {
  struct stat folder {};
  return ::stat("/run/lock", &folder) == 0 && S_ISDIR(folder.st_mode) ? "/run/lock" : "/var/lock";
}

std::string LockFileName(std::string_view path) {
  constexpr std::string_view kDev = "/dev/";
  if (path.starts_with(kDev)) path.remove_prefix(kDev.size());
  std::string name = "LCK.." + std::string(path);
  for (char& c : name) c = c == '/' ? '_' : c;
  return name;
}

std::optional<pid_t> LockOwner(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
  if (line.empty() || line.size() > 10 || line.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const long long id = std::stoll(std::string(line));
  if (id <= 0 || id > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return static_cast<pid_t>(id);
}

std::optional<pid_t> FlockHolder(std::string_view procLocks, dev_t device, ino_t inode) {
  std::istringstream lines{std::string(procLocks)};
  for (std::string line; std::getline(lines, line);) {
    // "1: FLOCK  ADVISORY  WRITE 4242 00:1e:3 0 EOF"; a waiter's line has "->" after the number.
    std::istringstream fields(line);
    std::string number, kind, mode, access, file;
    long pid = 0;
    if (!(fields >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK") continue;
    unsigned major = 0, minor = 0;
    unsigned long node = 0;
    if (std::sscanf(file.c_str(), "%x:%x:%lu", &major, &minor, &node) != 3) continue;
    if (makedev(major, minor) == device && node == inode && pid > 0) return static_cast<pid_t>(pid);
  }
  return std::nullopt;
}

DeviceLock::DeviceLock(const std::string& device, const std::string& folder) : node_(RealNode(device)) {
  const std::string name = LockFileName(node_);
  if (name.size() > NAME_MAX) throw LockNameTooLong(device, name.size());
  const std::string path = folder + "/" + name;
  RefuseWhatOthersHold(device, path);
  OpenDevice(device);
  try {
    TakeLockFile(device, folder, path);
  } catch (...) {
    Release();
    throw;
  }
}

DeviceLock::~DeviceLock() { Release(); }

// A live owner's device is not opened at all: on a real line the open alone
// may raise the modem lines under the program that uses it. A dead owner's
// lock is left to TakeLockFile, which decides under the flock; so is one
// naming us, which only the flock tells from an earlier process's.
void DeviceLock::RefuseWhatOthersHold(const std::string& device, const std::string& path) const {
  const Found found = Inspect(path);
  if (found.gone) return;
  if (!found.owner) throw NotALock(device, path, found.what);
  if (!IsGone(*found.owner)) throw HeldBy(device, *found.owner);
}

// O_NONBLOCK: a modem line without carrier would otherwise hold the open.
void DeviceLock::OpenDevice(const std::string& device) {
  descriptor_ = ::open(node_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor_ < 0) throw std::system_error(errno, std::generic_category(), device);
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) return;
  const int code = errno;
  const std::optional<terminal::SerialError> held =
      code == EWOULDBLOCK ? std::optional(FlockedBy(device, descriptor_)) : std::nullopt;
  ::close(descriptor_);
  descriptor_ = -1;
  if (held) throw *held;
  throw std::system_error(code, std::generic_category(), device);
}

// We hold the device's flock: no peer that locks as we do is on the way to
// a lock file of its own, and a file at the path is either a live program's
// lock or a dead one's left behind. A dead one's is moved aside, looked at
// again there, and removed only when it still is what we looked at: a
// program that locks without flock may have put its own there meanwhile,
// which goes back.
void DeviceLock::TakeLockFile(const std::string& device, const std::string& folder, const std::string& path) {
  const pid_t us = ::getpid();
  const std::optional<Written> ours = WriteLockAside(folder, us);
  if (!ours) throw FolderFailure(device, folder, errno);
  try {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      if (::link(ours->name.c_str(), path.c_str()) == 0) {
        claim_ = std::make_shared<LockFileClaim>(path, ours->device, ours->inode, us);
        ::unlink(ours->name.c_str());
        return;
      }
      if (errno != EEXIST) throw FolderFailure(device, folder, errno);
      const Found found = Inspect(path);
      if (found.gone) continue;
      if (!found.owner) throw NotALock(device, path, found.what);
      if (!IsGone(*found.owner)) throw HeldBy(device, *found.owner);
      RemoveDeadLock(device, path, *found.owner);
    }
    throw HeldByUnknown(device);
  } catch (...) {
    ::unlink(ours->name.c_str());
    throw;
  }
}

void DeviceLock::RemoveDeadLock(const std::string& device, const std::string& path, pid_t owner) {
  int placeholder = -1;
  const std::string aside = MakeOwnName(FolderOf(path), &placeholder);
  if (placeholder < 0) throw CannotRemove(device, path, owner, errno);
  ::close(placeholder);
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    const int code = errno;
    ::unlink(aside.c_str());
    if (code == ENOENT) return;
    throw CannotRemove(device, path, owner, code);
  }
  const Found taken = Inspect(aside);
  if (taken.owner && IsGone(*taken.owner)) {
    ::unlink(aside.c_str());
    return;
  }
  // Not what we looked at: it goes back, unless yet another lock took its
  // place meanwhile, which then stands for it.
  static_cast<void>(::link(aside.c_str(), path.c_str()));
  ::unlink(aside.c_str());
  if (taken.owner) throw HeldBy(device, *taken.owner);
  throw NotALock(device, path, taken.what);
}

// The lock file goes first, while the flock still keeps every peer that
// locks as we do from taking the device over: what is at the path when we
// look is then ours until we remove it.
void DeviceLock::Release() {
  if (claim_) claim_->Remove();
  claim_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace serial
