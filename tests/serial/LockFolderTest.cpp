// SPDX-License-Identifier: GPL-3.0-or-later
// The port's locks against what other programs and other users leave where
// serial programs look, on real pseudo-terminals. Each test runs in a mount
// namespace of its own with an empty /run/lock (see in-private-lock-folder),
// so it plants FIFOs, links and read-only folders where our peers look
// without anything else on the machine seeing them.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "notation/notation.h"
#include "pty/Pty.h"
#include "serial/DeviceLock.h"
#include "serial/DevicePort.h"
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

ino_t InodeOf(const std::string& path) {
  struct stat seen {};
  return ::lstat(path.c_str(), &seen) == 0 ? seen.st_ino : 0;
}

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
terminal::SerialError TryOpen(DevicePort& port) {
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
    argv.reserve(args.size() + 1);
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

  DevicePort port{PortMap({pty.SlavePath()})};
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

// The names in the lock folder.
std::vector<std::string> LockFolderNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kFolder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Nothing but the device's own lock file is made, or looked at: not one
// named after another path of the device (the link it was reached by, a
// descriptor's /proc path), where a FIFO would hang whoever opened it.
TEST_F(LockFolderTest, OnlyTheDevicesOwnLockFileIsMadeOrLookedAt) {
  Pty pty;
  for (int fd = 0; fd < 256; ++fd) ::mkfifo((kFolder + "/LCK.._proc_self_fd_" + std::to_string(fd)).c_str(), 0666);
  QTemporaryDir dir;
  const std::string link = dir.path().toStdString() + "/com1";
  std::filesystem::create_symlink(pty.SlavePath(), link);
  ::mkfifo(LockPath(link).c_str(), 0666);
  std::vector<std::string> names = LockFolderNames();

  DevicePort port{PortMap({link})};
  ASSERT_EQ(TryOpen(port).description(), "");
  pty.WriteAll("through");
  EXPECT_TRUE(QTest::qWaitFor([&] { return port.Input() == "through"; }, 5000));
  names.push_back(LockPath(pty.SlavePath()).substr(kFolder.size() + 1));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(LockFolderNames(), names);
}

// Whether anything opened a file since the watch began.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& path) : inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(inotify_, path.c_str(), IN_OPEN);
  }
  ~OpenWatch() { ::close(inotify_); }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  bool Opened() const {
    alignas(inotify_event) char events[4096];
    return ::read(inotify_, events, sizeof events) > 0;
  }

 private:
  int inotify_;
};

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
  const ino_t inode = InodeOf(path);
  const OpenWatch opens(pty.SlavePath());

  DevicePort port{PortMap({pty.SlavePath()})};
  const terminal::SerialError error = TryOpen(port);
  EXPECT_EQ(error.number(), terminal::kPortNotAvailable);
  EXPECT_EQ(error.description(), pty.SlavePath() + " is locked by another program (pid " + std::to_string(owner.pid()) +
                                     "). Close it there and try again.");
  EXPECT_FALSE(port.PortOpen());
  EXPECT_FALSE(opens.Opened()) << "the device of a live lock was opened, which may raise a real line's modem lines";
  EXPECT_EQ(Read(path), text);
  EXPECT_EQ(InodeOf(path), inode);
}

TEST_P(LockFormTest, ADeadOwnersLockIsReplacedByOurs) {
  Pty pty;
  const std::string path = LockPath(pty.SlavePath());
  Write(path, GetParam().text(DeadPid()));

  DevicePort port{PortMap({pty.SlavePath()})};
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

  // The device itself is the other user's to open: the lock file is looked
  // at only under its flock.
  ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0) << std::strerror(errno);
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
  EXPECT_EQ(LockFolderNames(), std::vector<std::string>{LockPath(pty.SlavePath()).substr(kFolder.size() + 1)});
}

INSTANTIATE_TEST_SUITE_P(OfEitherForm, LockFormTest, testing::ValuesIn(kForms),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(LockFolderTest, PicocomHoldingTheDeviceKeepsUsOut) {
  Pty pty;
  Picocom picocom(pty.SlavePath());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Flocked(pty.SlavePath()); }, 5000)) << picocom.Said();

  DevicePort port{PortMap({pty.SlavePath()})};
  const terminal::SerialError error = TryOpen(port);
  EXPECT_EQ(error.number(), terminal::kPortNotAvailable);
  EXPECT_EQ(error.description(), pty.SlavePath() + " is locked by another program (pid " +
                                     std::to_string(picocom.process().pid()) + "). Close it there and try again.");
  EXPECT_FALSE(port.PortOpen());
  EXPECT_FALSE(std::filesystem::exists(LockPath(pty.SlavePath()))) << "a refused open leaves no lock behind";
}

TEST_F(LockFolderTest, HoldingTheDeviceKeepsPicocomOut) {
  Pty pty;
  DevicePort port{PortMap({pty.SlavePath()})};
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
// A pty's node bound at a name of the test's choosing, for as long as it lives.
class PtyNamed {
 public:
  explicit PtyNamed(const std::string& name) : path_(dir_.path().toStdString() + "/" + name) {
    Write(path_, "");
    bound_ = ::mount(pty_.SlavePath().c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~PtyNamed() {
    if (bound_) ::umount(path_.c_str());
  }
  PtyNamed(const PtyNamed&) = delete;
  PtyNamed& operator=(const PtyNamed&) = delete;

  bool bound() const { return bound_; }
  const std::string& path() const { return path_; }
  Pty& pty() { return pty_; }

 private:
  Pty pty_;
  QTemporaryDir dir_;
  std::string path_;
  bool bound_ = false;
};

TEST_F(LockFolderTest, ADeviceNamedInBytesThatAreNotUtf8HasALockOfItsOwn) {
  PtyNamed named("com\xff\xfe");
  ASSERT_TRUE(named.bound()) << std::strerror(errno);
  Pty& pty = named.pty();
  const std::string& node = named.path();
  for (int fd = 0; fd < 256; ++fd) ::mkfifo((kFolder + "/LCK.._proc_self_fd_" + std::to_string(fd)).c_str(), 0666);

  DevicePort port{PortMap({node})};
  ASSERT_EQ(TryOpen(port).description(), "");
  EXPECT_EQ(Read(LockPath(node)), TenCharacters(::getpid()));
  pty.WriteAll("bytes");
  EXPECT_TRUE(QTest::qWaitFor([&] { return port.Input() == "bytes"; }, 5000));

  DevicePort other{PortMap({pty.SlavePath()})};
  EXPECT_THAT(TryOpen(other).description(), HasSubstr("locked by another program"));
  EXPECT_FALSE(other.PortOpen());
  port.SetPortOpen(false);
}

// A device or lock folder named with a line feed or ESC in it: a refusal
// shows the name with escapes, so the message box keeps its lines and a
// terminal the message is printed to takes no command from it.
TEST_F(LockFolderTest, ANameWithControlCharactersIsShownWithEscapes) {
  PtyNamed named("com\n\x1b[2J");
  ASSERT_TRUE(named.bound()) << std::strerror(errno);
  const std::string& node = named.path();
  Child holder({"sleep", "1000"});
  ASSERT_GT(holder.pid(), 0);
  Write(LockPath(node), TenCharacters(holder.pid()));
  const std::string folder = kFolder + "/not\x1b]0;there\n";

  for (const auto& [port, shown] : {std::pair{PortMap({node}), node}, std::pair{PortMap({node}, folder), folder}}) {
    DevicePort opening{port};
    const std::string refusal = TryOpen(opening).description();
    EXPECT_THAT(refusal, HasSubstr(notation::RenderEscaped(shown)));
    EXPECT_EQ(refusal.find_first_of("\n\x1b"), std::string::npos) << refusal;
  }
}

// Every way out of an opening lets the device go: a refusal after the lock
// was taken, and a hang-up.
TEST_F(LockFolderTest, ADeviceThatFailsToOpenOrHangsUpLeavesNoLock) {
  DevicePort null{PortMap({"/dev/null"})};
  EXPECT_THAT(TryOpen(null).description(), HasSubstr("is not a serial device"));
  EXPECT_FALSE(std::filesystem::exists(LockPath("/dev/null")));

  Pty pty;
  DevicePort port{PortMap({pty.SlavePath()})};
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
  DevicePort port{PortMap({pty.SlavePath()})};
  const terminal::SerialError error = TryOpen(port);
  ::mount(nullptr, kFolder.c_str(), nullptr, MS_REMOUNT, nullptr);

  EXPECT_EQ(error.number(), terminal::kPortNotAvailable);
  EXPECT_THAT(error.description(),
              AllOf(HasSubstr(pty.SlavePath()), HasSubstr(kFolder), HasSubstr(std::strerror(EROFS))));
  EXPECT_FALSE(port.PortOpen());
  EXPECT_FALSE(Flocked(pty.SlavePath())) << "the device stays held after its lock failed";
  const std::string name = LockPath(pty.SlavePath()).substr(kFolder.size());
  EXPECT_FALSE(std::filesystem::exists("/tmp" + name));
}

// A program in a container holds the device: the pid in its lock file is no
// process here, but its flock holds. Our refused open leaves its lock file
// as it was.
TEST_F(LockFolderTest, AnOpenRefusedByTheFlockLeavesTheHoldersLockFileAsItWas) {
  Pty pty;
  const std::string path = LockPath(pty.SlavePath());
  const std::string text = TenCharacters(DeadPid());
  Write(path, text);
  const ino_t inode = InodeOf(path);
  const int holder = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);

  DevicePort port{PortMap({pty.SlavePath()})};
  const terminal::SerialError error = TryOpen(port);
  ::close(holder);
  EXPECT_EQ(error.number(), terminal::kPortNotAvailable);
  EXPECT_THAT(error.description(), HasSubstr("is locked by another program"));
  EXPECT_EQ(InodeOf(path), inode);
  EXPECT_EQ(Read(path), text);
  EXPECT_EQ(LockFolderNames(), std::vector<std::string>{path.substr(kFolder.size() + 1)});
}

// What another program put at our lock's path while we held the device is
// theirs: a close removes the lock file only while it is the one we linked
// there and names us.
TEST_F(LockFolderTest, AClosingRemovesTheLockFileOnlyWhileItIsOurs) {
  const struct {
    const char* name;
    bool sameFile;
    bool namingUs;
  } cases[] = {
      {"replaced", false, false},
      {"rewritten in place", true, false},
      {"replaced by one naming our id", false, true},  // an earlier holder of our id, in another PID namespace
  };
  for (const auto& c : cases) {
    Pty pty;
    const std::string path = LockPath(pty.SlavePath());
    DevicePort port{PortMap({pty.SlavePath()})};
    ASSERT_EQ(TryOpen(port).description(), "");
    Child other({"sleep", "600"});
    const std::string theirs = TenCharacters(c.namingUs ? ::getpid() : other.pid());
    const ino_t ours = InodeOf(path);
    if (!c.sameFile) std::filesystem::remove(path);
    Write(path, theirs);
    ASSERT_EQ(InodeOf(path) == ours, c.sameFile) << c.name;

    port.SetPortOpen(false);
    EXPECT_EQ(Read(path), theirs) << c.name;
    std::filesystem::remove(path);
  }
}

// For a process that must end while its window thread is stuck: the lock
// file goes at once, from the thread that knows, and the port stays as it
// was; a lock taken after that by another is not ours to remove at the close.
TEST_F(LockFolderTest, TheLockFileIsRemovedFromAnotherThreadWhileThePortStaysOpen) {
  Pty pty;
  const std::string path = LockPath(pty.SlavePath());
  DevicePort port{PortMap({pty.SlavePath()})};
  ASSERT_EQ(TryOpen(port).description(), "");
  ASSERT_TRUE(std::filesystem::exists(path));

  std::thread([&] { port.RemoveLockFileNow(); }).join();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(port.PortOpen());
  EXPECT_TRUE(pty.Exclusive());

  Child other({"sleep", "600"});
  Write(path, TenCharacters(other.pid()));
  port.SetPortOpen(false);
  EXPECT_EQ(Read(path), TenCharacters(other.pid()));
}

// A process of its own that takes the device's lock when told to go, reports
// what it got, and holds it until told to let go.
class Opener {
 public:
  Opener(const std::string& device, int go) {
    int report[2];
    int release[2];
    if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only its own ends stay open, so that each end the test closes is
      // seen: the go pipe's, the report's and the release's as 0, 1 and 2.
      ::dup2(go, 0);
      ::dup2(report[1], 1);
      ::dup2(release[0], 2);
      ::close_range(3, ~0U, 0);
      go = 0;
      report[1] = 1;
      release[0] = 2;
      char byte = 0;
      static_cast<void>(::read(go, &byte, 1));
      {
        std::string said = "ok";
        std::optional<DeviceLock> lock;
        try {
          lock.emplace(device, kFolder);
        } catch (const std::exception& error) {
          said = error.what();
        }
        static_cast<void>(::write(report[1], said.data(), said.size()));
        ::close(report[1]);
        static_cast<void>(::read(release[0], &byte, 1));
      }
      ::_exit(0);
    }
    ::close(report[1]);
    ::close(release[0]);
    report_ = report[0];
    release_ = release[1];
  }
  ~Opener() {
    Release();
    ::close(report_);
  }
  Opener(const Opener&) = delete;
  Opener& operator=(const Opener&) = delete;

  pid_t pid() const { return pid_; }
  // "ok", or why the lock was refused.
  std::string Said() const {
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = ::read(report_, buffer, sizeof buffer)) > 0;)
      said.append(buffer, static_cast<std::size_t>(got));
    return said;
  }
  void Release() {
    if (pid_ <= 0) return;
    ::close(release_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int report_ = -1;
  int release_ = -1;
};

// Two openers started together, again and again, with the lock folder empty
// or holding a dead program's lock: each time exactly one holds the device,
// the lock file then names it, the other is told who holds it, and no one
// ever reads a lock half-written.
TEST_F(LockFolderTest, OfTwoOpenersStartedTogetherExactlyOneHoldsTheDeviceAndTheLockNamesIt) {
  constexpr int kRounds = 300;
  Pty pty;
  const std::string path = LockPath(pty.SlavePath());
  for (const bool stale : {false, true}) {
    int won = 0;
    for (int round = 0; round < kRounds; ++round) {
      if (stale) Write(path, TenCharacters(DeadPid()));
      int go[2];
      ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
      Opener first(pty.SlavePath(), go[0]);
      Opener second(pty.SlavePath(), go[0]);
      ::close(go[0]);
      ::close(go[1]);  // both go
      const std::string said[2] = {first.Said(), second.Said()};
      const pid_t pids[2] = {first.pid(), second.pid()};
      const int winners = (said[0] == "ok") + (said[1] == "ok");
      ASSERT_EQ(winners, 1) << "round " << round << (stale ? " with a stale lock" : "") << ": " << said[0] << " / "
                            << said[1];
      const int winner = said[0] == "ok" ? 0 : 1;
      const std::string& loser = said[1 - winner];
      ASSERT_EQ(Read(path), TenCharacters(pids[winner])) << "round " << round;
      ASSERT_EQ(loser, pty.SlavePath() + " is locked by another program (pid " + std::to_string(pids[winner]) +
                           "). Close it there and try again.")
          << "round " << round;
      ++won;
      first.Release();
      second.Release();
      ASSERT_FALSE(std::filesystem::exists(path)) << "round " << round << ": the winner's lock outlived it";
      ASSERT_EQ(LockFolderNames(), std::vector<std::string>{}) << "round " << round;
    }
    std::printf("%s: %d of %d rounds had exactly one holder, named by the lock file\n",
                stale ? "with a dead program's lock" : "with no lock", won, kRounds);
  }
}

}  // namespace
}  // namespace serial
