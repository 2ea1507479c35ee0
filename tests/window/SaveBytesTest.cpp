// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SaveBytes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace window {
namespace {

// While it lives, this process may write files of at most `bytes` bytes; a
// longer write fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    previous_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

// A save fails at the open (the folder is a file) or while writing (the
// disk, here a file size limit of 1 KiB, takes no more). Either way the user
// is told why and no file is left, the temporary one included. 64 KiB: more
// than the file's 16 KiB write buffer, so the write itself meets the limit.
TEST(SaveBytesTest, AFailureToOpenOrToWriteSaysWhyAndLeavesNoFile) {
  const std::string bytes(std::size_t{64} * 1024, 'b');
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  const auto reasonAtOpen = SaveBytes(blocker.fileName() + QStringLiteral("/received.bin"), bytes);
  ASSERT_TRUE(reasonAtOpen.has_value());
  EXPECT_FALSE(reasonAtOpen->isEmpty());
  {
    const FileSizeLimit full(1024);
    const auto reasonAtWrite = SaveBytes(folder.filePath(QStringLiteral("received.bin")), bytes);
    ASSERT_TRUE(reasonAtWrite.has_value());
    EXPECT_FALSE(reasonAtWrite->isEmpty());
  }
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"not-a-folder"}));

  EXPECT_EQ(SaveBytes(folder.filePath(QStringLiteral("received.bin")), bytes), std::nullopt);
  QFile saved(folder.filePath(QStringLiteral("received.bin")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll().toStdString(), bytes);
}

mode_t TypeAt(const QString& path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

bool MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return made;
}

// A save renames a new file over its target: over a device, a FIFO or a
// socket that would put a regular file in its place (as root, /dev/full
// became one). Each is refused with a message and left as it was, also when
// reached through a symlink; a character device only where the test may make
// one (as root), the other rows everywhere.
TEST(SaveBytesTest, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItWas) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto at = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
  const auto local = [&](const char* name) { return QFile::encodeName(at(name)).toStdString(); };
  ASSERT_EQ(::mkfifo(local("fifo").c_str(), 0600), 0);
  ASSERT_TRUE(MakeSocket(local("socket")));
  ASSERT_EQ(::symlink(local("fifo").c_str(), local("link-to-fifo").c_str()), 0);
  std::vector<const char*> targets = {"fifo", "socket", "link-to-fifo"};
  if (::mknod(local("full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0) targets.push_back("full");

  for (const char* name : targets) {
    const mode_t type = TypeAt(at(name));
    const QString reason = SaveBytes(at(name), "bytes").value_or(QString());
    EXPECT_TRUE(reason.contains(QStringLiteral("not a regular file"))) << name << ": " << reason.toStdString();
    EXPECT_EQ(TypeAt(at(name)), type) << name << " was replaced";
  }
  EXPECT_EQ(TypeAt(at("fifo")), S_IFIFO);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size(),
            static_cast<qsizetype>(targets.size()))
      << "a temporary file was left";
}

// A name that is a link to a regular file, as a user keeps one to a log
// elsewhere: the bytes go into the file it points to, and the link stays a link.
TEST(SaveBytesTest, ALinkToARegularFileSavesIntoTheFileAndStaysALink) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("log"));
  const QString link = folder.filePath(QStringLiteral("link-to-log"));
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("what was there");
  }
  ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);

  EXPECT_EQ(SaveBytes(link, std::string_view("new\0bytes", 9)), std::nullopt);
  EXPECT_EQ(TypeAt(link), S_IFLNK);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("new\0bytes", 9));
}

// The last step, the rename of the finished temporary file over the target,
// fails on its own when the target is a mount point (a file bound over it),
// which the system will not replace: the save says why instead of success,
// the target keeps what it had, and the temporary file is gone.
TEST(SaveBytesTest, AFinalRenameThatFailsSaysWhy) {
  if (geteuid() != 0) GTEST_SKIP() << "binding a file over the target needs root";
  QTemporaryDir folder;
  QTemporaryDir other;
  ASSERT_TRUE(folder.isValid() && other.isValid());
  const QString target = folder.filePath(QStringLiteral("received.bin"));
  const QString bound = other.filePath(QStringLiteral("bound"));
  for (const QString& path : {target, bound}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  if (mount(QFile::encodeName(bound).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND, nullptr) !=
      0) {
    GTEST_SKIP() << "binding a file over the target failed: " << std::strerror(errno);
  }
  const std::optional<QString> reason = SaveBytes(target, "new");
  umount(QFile::encodeName(target).constData());
  EXPECT_EQ(reason, QStringLiteral("Device or resource busy"));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"received.bin"}));
  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "old");
}

}  // namespace
}  // namespace window
