// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace serial {

// The lock folder Linux serial programs share: /run/lock, or /var/lock on a
// system without it.
std::string SystemLockFolder();

// The name of the lock file of the device at `path`: "LCK.." and the path
// without "/dev/", each "/" turned into "_":
//   LockFileName("/dev/pts/3") -> "LCK..pts_3"
//   LockFileName("/tmp/com1")  -> "LCK.._tmp_com1"
std::string LockFileName(std::string_view path);

// The owner a lock file's text names, in either form that programs on Linux
// write: the process id as ten characters and a newline (UUCP, the FHS,
// lockdev), or QLockFile's, the id alone on its first line and more lines
// after it. Nothing for any other text, an id of 0 or one past pid_t:
//   LockOwner("      4242\n")       -> 4242
//   LockOwner("4242\ncutecom\nbox\n") -> 4242
//   LockOwner("") / ("42x\n") / ("\n42\n") -> nothing
std::optional<pid_t> LockOwner(std::string_view text);

// The process that holds flock(2) on the file with device number `device`
// and inode `inode`, from the text of /proc/locks (major and minor in hex):
//   FlockHolder("1: FLOCK  ADVISORY  WRITE 4242 00:1e:3 0 EOF\n", makedev(0, 0x1e), 3) -> 4242
// Nothing when no line is a held flock of that file.
std::optional<pid_t> FlockHolder(std::string_view procLocks, dev_t device, ino_t inode);

// The lock file of a device while it is ours, removed once: by the
// DeviceLock's release, or before that from any thread (a process that must
// end at once leaves no lock behind). Only while the file at its path is
// still the one we linked there and names our process is it removed: a lock
// another opener took over since is theirs.
class LockFileClaim {
 public:
  LockFileClaim(std::string path, dev_t device, ino_t inode, pid_t owner);
  LockFileClaim(const LockFileClaim&) = delete;
  LockFileClaim& operator=(const LockFileClaim&) = delete;

  void Remove();

 private:
  std::mutex mutex_;  // Remove may run on two threads at once
  const std::string path_;
  const dev_t device_;
  const ino_t inode_;
  const pid_t owner_;
  bool removed_ = false;
};

// A device held for this process the ways serial programs on Linux agree on,
// from construction until destruction: flock(2) on a descriptor of the
// device, which keeps out programs that lock only that way (picocom, tio,
// libserialport) and keeps us out while they hold it; and the lock file
// LockFileName gives for the device's real path, in `folder`, holding our
// process id in the ten-character form.
//
// No opener undoes another's lock. A lock file whose owner still runs is
// respected, and the device is then not even opened. One whose owner has
// ended is replaced only while we hold the device's flock, and only after we
// moved it aside and found it still a dead owner's. Our lock file is written
// whole under another name and then linked into place, so no one ever reads
// it half-written; a link that finds a file there finds someone's lock.
// Whatever else is at the lock path (a link, a FIFO, a folder, a file too big
// or with no process id in it) is never opened for reading or followed, and
// the open is refused naming the path to remove. A folder the lock cannot be
// made in is reported, never exchanged for another.
//
// Throws SerialError(kPortNotAvailable) when the device is another's or its
// lock cannot be made, naming `device` as the user gave it; and
// std::system_error with the system's reason when the device itself cannot be
// found or opened.
class DeviceLock {
 public:
  DeviceLock(const std::string& device, const std::string& folder);
  ~DeviceLock();
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

  // The descriptor of the device that holds the flock, opened read-write,
  // non-blocking, not as a controlling terminal; open while the lock is.
  int descriptor() const { return descriptor_; }
  // Our lock file, for its removal from another thread.
  const std::shared_ptr<LockFileClaim>& claim() const { return claim_; }

 private:
  void RefuseWhatOthersHold(const std::string& device, const std::string& path) const;
  void OpenDevice(const std::string& device);
  void TakeLockFile(const std::string& device, const std::string& folder, const std::string& path);
  static void RemoveDeadLock(const std::string& device, const std::string& path, pid_t owner);
  void Release();

  std::string node_;  // the device's real path
  int descriptor_ = -1;
  std::shared_ptr<LockFileClaim> claim_;  // once the lock file is ours
};

}  // namespace serial
