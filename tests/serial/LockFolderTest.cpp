// SPDX-License-Identifier: GPL-3.0-or-later
// The port's locks against what other programs and other users leave where
// serial programs look, on real pseudo-terminals. Each test runs in a mount
// namespace of its own with an empty /run/lock (see in-private-lock-folder),
// so it plants FIFOs, links and read-only folders where Qt and our peers
// look without anything else on the machine seeing them.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pty/Pty.h"
#include "serial/DeviceLock.h"
#include "serial/QtSerialPort.h"
#include "terminal/SerialError.h"

extern char** environ;

namespace serial {
namespace {

using pty::Pty;
using testing::AllOf;
using testing::HasSubstr;

const std::string kFolder = "/run/lock";

std::string LockPath(const std::string& device) {
  std::string name = device.substr(device.starts_with("/dev/") ? 5 : 0);
  for (char& c : name) c = c == '/' ? '_' : c;
  return kFolder + "/LCK.." + name;
}

std::string Read(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A file of 50 GB that takes no room.
void WriteSparse(const std::string& path) {
  Write(path, "");
  std::filesystem::resize_file(path, 50ull << 30);
}

std::string TenCharacters(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

// Only in the folder in-private-lock-folder mounted may a test plant and wipe.
bool InPrivateLockFolder() {
  std::ifstream mounts("/proc/self/mounts");
  for (std::string line; std::getline(mounts, line);) {
    if (line.starts_with("corvane-locks " + kFolder + " ")) return true;
  }
  return false;
}

// Each test starts with an empty lock folder.
class LockFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InPrivateLockFolder()) << "run through tests/support/in-private-lock-folder";
    for (const auto& entry : std::filesystem::directory_iterator(kFolder)) std::filesystem::remove_all(entry);
  }
};

// The SerialError of opening COM1 on `device`, number 0 when it opens.
terminal::SerialError TryOpen(QtSerialPort& port) {
  try {
    port.SetPortOpen(true);
  } catch (const terminal::SerialError& error) {
    return error;
  }
  return terminal::SerialError(0, "");
}

// A program run for the test, killed and reaped when dropped.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args, const posix_spawn_file_actions_t* files = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], files, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Wait();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // Its exit status once it has ended.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  // Its exit status, or nothing while it still runs after `limit`.
  std::optional<int> WaitFor(std::chrono::milliseconds limit) {
    int status = 0;
    if (!QTest::qWaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, static_cast<int>(limit.count()))) {
      return std::nullopt;
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
};

// The id of a process that has ended.
pid_t DeadPid() {
  Child done({"true"});
  const pid_t pid = done.pid();
  done.Wait();
  return pid;
}

// picocom on `device`, with a pty of its own as its terminal; what it says
// there is Said().
class Picocom {
 public:
  explicit Picocom(const std::string& device) : child_(Args(device), Files()) {}
  ~Picocom() { posix_spawn_file_actions_destroy(&files_); }
  Picocom(const Picocom&) = delete;
  Picocom& operator=(const Picocom&) = delete;

  Child& process() { return child_; }
  std::string Said() { return terminal_.ReadAvailable(std::chrono::milliseconds(200)); }

 private:
  static std::vector<std::string> Args(const std::string& device) { return {"picocom", "--quiet", device}; }
  const posix_spawn_file_actions_t* Files() {
    posix_spawn_file_actions_init(&files_);
    for (int fd = 0; fd <= 2; ++fd) {
      posix_spawn_file_actions_addopen(&files_, fd, terminal_.SlavePath().c_str(), O_RDWR | O_NOCTTY, 0);
    }
    return &files_;
  }

  Pty terminal_;
  posix_spawn_file_actions_t files_{};
  Child child_;
};

// Whether a process holds flock(2) on `device`: our own try would not get it.
bool Flocked(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

// What may sit at a lock path, made by `plant` at `path`; `words` is how the
// refusal names it.
struct Planted {
  const char* name;
  void (*plant)(const std::string& path, const std::string& scratch);
  const char* words;
};

const Planted kNotLocks[] = {
    {"Fifo", [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0666); }, "is a named pipe"},
    {"LinkToDevZero", [](const std::string& path, const std::string&) { ::symlink("/dev/zero", path.c_str()); },
     "is a symbolic link"},
    {"LinkToAHugeFile",
     [](const std::string& path, const std::string& scratch) {
       WriteSparse(scratch + "/huge");
       ::symlink((scratch + "/huge").c_str(), path.c_str());
     },
     "is a symbolic link"},
    {"HugeFile", [](const std::string& path, const std::string&) { WriteSparse(path); },
     "bytes long, more than a lock file holds"},
    {"Folder", [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); },
     "is a folder"},
    {"Garbage", [](const std::string& path, const std::string&) { Write(path, "not a pid\n"); }, "holds no process id"},
    {"Empty", [](const std::string& path, const std::string&) { Write(path, ""); }, "is empty"},
};

class NotALockTest : public LockFolderTest, public testing::WithParamInterface<Planted> {};

TEST_P(NotALockTest, IsRefusedAtOnceNamingThePathToRemove) {
  Pty pty;
  QTemporaryDir scratch;
  const std::string path = LockPath(pty.SlavePath());
  GetParam().plant(path, scratch.path().toStdString());
  struct stat planted {};
  ASSERT_EQ(::lstat(path.c_str(), &planted), 0);

  QtSerialPort port{PortMap({pty.SlavePath()})};
  const terminal::SerialError error = TryOpen(port);
  EXPECT_EQ(error.number(), terminal::kPortNotAvailable);
  EXPECT_THAT(error.description(), AllOf(HasSubstr(pty.SlavePath()), HasSubstr(GetParam().words),
                                         HasSubstr("Remove " + path + " and try again")));
  EXPECT_FALSE(port.PortOpen());
  struct stat after {};
  EXPECT_EQ(::lstat(path.c_str(), &after), 0) << "what was planted is the user's to remove";
  EXPECT_EQ(after.st_ino, planted.st_ino);
}

INSTANTIATE_TEST_SUITE_P(AtTheLockPath, NotALockTest, testing::ValuesIn(kNotLocks),
                         [](const auto& row) { return std::string(row.param.name); });

// QSerialPort's own lock file must not be one anyone can foresee: a FIFO
// there would hang the open inside Qt.
TEST_F(LockFolderTest, QtsOwnLockIsAtANameNoOneCanForesee) {
  Pty pty;
  for (int fd = 0; fd < 256; ++fd) ::mkfifo((kFolder + "/LCK.._proc_self_fd_" + std::to_string(fd)).c_str(), 0666);
  QTemporaryDir dir;
  const std::string link = dir.path().toStdString() + "/com1";
  std::filesystem::create_symlink(pty.SlavePath(), link);
  ::mkfifo(LockPath(link).c_str(), 0666);

  QtSerialPort port{PortMap({link})};
  ASSERT_EQ(TryOpen(port).description(), "");
  pty.WriteAll("through");
  EXPECT_TRUE(QTest::qWaitFor([&] { return port.Input() == "through"; }, 5000));
}

struct Form {
  const char* name;
  std::string (*text)(pid_t);
};

const Form kForms[] = {
    {"TenCharacters", TenCharacters},
    {"QLockFile",
     [](pid_t pid) { return std::to_string(pid) + "\nsleep\n" + QSysInfo::machineHostName().toStdString() + "\n"; }},
};

class LockFormTest : public LockFolderTest, public testing::WithParamInterface<Form> {};

TEST_P(LockFormTest, ALiveOwnersLockIsRespected) {
  Pty pty;
  Child owner({"sleep", "600"});
  const std::string path = LockPath(pty.SlavePath());
  const std::string text = GetParam().text(owner.pid());
  Write(path, text);

  QtSerialPort port{PortMap({pty.SlavePath()})};
  const terminal::SerialError error = TryOpen(port);
  EXPECT_EQ(error.number(), terminal::kPortNotAvailable);
  EXPECT_EQ(error.description(), pty.SlavePath() + " is locked by another program (pid " + std::to_string(owner.pid()) +
                                     "). Close it there and try again.");
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(Read(path), text);
}

TEST_P(LockFormTest, ADeadOwnersLockIsReplacedByOurs) {
  Pty pty;
  const std::string path = LockPath(pty.SlavePath());
  Write(path, GetParam().text(DeadPid()));

  QtSerialPort port{PortMap({pty.SlavePath()})};
  ASSERT_EQ(TryOpen(port).description(), "");
  EXPECT_EQ(Read(path), TenCharacters(::getpid()));
  port.SetPortOpen(false);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// In /run/lock, sticky as it is, only the owner of a lock file may remove it.
TEST_F(LockFolderTest, AnotherUsersLockLeftByAnEndedProgramNamesThePathToRemove) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user takes root";
  Pty pty;
  const std::string path = LockPath(pty.SlavePath());
  const pid_t ended = DeadPid();
  Write(path, TenCharacters(ended));

  ASSERT_EQ(::setresuid(-1, 4242, -1), 0) << std::strerror(errno);
  std::string description;
  try {
    const DeviceLock lock(pty.SlavePath(), kFolder);
  } catch (const terminal::SerialError& error) {
    description = error.description();
  }
  ASSERT_EQ(::setresuid(-1, 0, -1), 0);

  EXPECT_EQ(description, "Cannot open " + pty.SlavePath() + ": its lock file " + path + " was left by process " +
                             std::to_string(ended) + ", which has ended, and cannot be removed (" +
                             std::strerror(EPERM) + "). Remove " + path + " and try again.");
  EXPECT_EQ(Read(path), TenCharacters(ended));
}

INSTANTIATE_TEST_SUITE_P(OfEitherForm, LockFormTest, testing::ValuesIn(kForms),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(LockFolderTest, PicocomHoldingTheDeviceKeepsUsOut) {
  Pty pty;
  Picocom picocom(pty.SlavePath());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Flocked(pty.SlavePath()); }, 5000)) << picocom.Said();

  QtSerialPort port{PortMap({pty.SlavePath()})};
  const terminal::SerialError error = TryOpen(port);
  EXPECT_EQ(error.number(), terminal::kPortNotAvailable);
  EXPECT_EQ(error.description(), pty.SlavePath() + " is locked by another program (pid " +
                                     std::to_string(picocom.process().pid()) + "). Close it there and try again.");
  EXPECT_FALSE(port.PortOpen());
  EXPECT_FALSE(std::filesystem::exists(LockPath(pty.SlavePath()))) << "a refused open leaves no lock behind";
}

TEST_F(LockFolderTest, HoldingTheDeviceKeepsPicocomOut) {
  Pty pty;
  QtSerialPort port{PortMap({pty.SlavePath()})};
  ASSERT_EQ(TryOpen(port).description(), "");

  Picocom picocom(pty.SlavePath());
  const std::optional<int> status = picocom.process().WaitFor(std::chrono::seconds(5));
  ASSERT_TRUE(status) << "picocom opened the device too";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << *status;
  EXPECT_THAT(picocom.Said(), HasSubstr("cannot lock " + pty.SlavePath()));
  EXPECT_TRUE(port.PortOpen());
}

// A device whose path is not UTF-8, here a pty's node bound at such a name:
// its lock is named after its own bytes, never after a descriptor number any
// other instance may have too, and it keeps out an opening by its other name.
TEST_F(LockFolderTest, ADeviceNamedInBytesThatAreNotUtf8HasALockOfItsOwn) {
  Pty pty;
  QTemporaryDir dir;
  const std::string node = dir.path().toStdString() + "/com\xff\xfe";
  Write(node, "");
  ASSERT_EQ(::mount(pty.SlavePath().c_str(), node.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  for (int fd = 0; fd < 256; ++fd) ::mkfifo((kFolder + "/LCK.._proc_self_fd_" + std::to_string(fd)).c_str(), 0666);

  QtSerialPort port{PortMap({node})};
  ASSERT_EQ(TryOpen(port).description(), "");
  EXPECT_EQ(Read(LockPath(node)), TenCharacters(::getpid()));
  pty.WriteAll("bytes");
  EXPECT_TRUE(QTest::qWaitFor([&] { return port.Input() == "bytes"; }, 5000));

  QtSerialPort other{PortMap({pty.SlavePath()})};
  EXPECT_THAT(TryOpen(other).description(), HasSubstr("locked by another program"));
  EXPECT_FALSE(other.PortOpen());
  port.SetPortOpen(false);
  ::umount(node.c_str());
}

// Every way out of an opening lets the device go: a refusal after the lock
// was taken, and a hang-up.
TEST_F(LockFolderTest, ADeviceThatFailsToOpenOrHangsUpLeavesNoLock) {
  QtSerialPort null{PortMap({"/dev/null"})};
  EXPECT_THAT(TryOpen(null).description(), HasSubstr("is not a serial device"));
  EXPECT_FALSE(std::filesystem::exists(LockPath("/dev/null")));

  Pty pty;
  QtSerialPort port{PortMap({pty.SlavePath()})};
  ASSERT_EQ(TryOpen(port).description(), "");
  ASSERT_TRUE(std::filesystem::exists(LockPath(pty.SlavePath())));
  pty.HangUp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !port.PortOpen(); }, 5000));
  EXPECT_FALSE(std::filesystem::exists(LockPath(pty.SlavePath())));
}

// Qt would put its lock in /tmp, where no peer looks.
TEST_F(LockFolderTest, AFolderThatCannotBeWrittenIsReportedNotReplaced) {
  Pty pty;
  ASSERT_EQ(::mount(nullptr, kFolder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  QtSerialPort port{PortMap({pty.SlavePath()})};
  const terminal::SerialError error = TryOpen(port);
  ::mount(nullptr, kFolder.c_str(), nullptr, MS_REMOUNT, nullptr);

  EXPECT_EQ(error.number(), terminal::kPortNotAvailable);
  EXPECT_THAT(error.description(),
              AllOf(HasSubstr(pty.SlavePath()), HasSubstr(kFolder), HasSubstr(std::strerror(EROFS))));
  EXPECT_FALSE(port.PortOpen());
  const std::string name = LockPath(pty.SlavePath()).substr(kFolder.size());
  EXPECT_FALSE(std::filesystem::exists("/tmp" + name));
}

}  // namespace
}  // namespace serial
