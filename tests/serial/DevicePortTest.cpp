// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/DevicePort.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pty/Pty.h"
#include "serial/DeviceLock.h"
#include "terminal/SerialError.h"
#include "testkit/Background.h"
#include "testkit/LockFiles.h"

namespace serial {
namespace {

using namespace std::chrono_literals;
using pty::Pty;
using testing::AllOf;
using testing::HasSubstr;

constexpr int kWaitMs = 5000;

std::string EveryByte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// COM1 on the given device, recording the events it raises and gathering
// what it receives.
class Line {
 public:
  explicit Line(const std::string& device) : port_(PortMap({device})) {
    port_.SetOnComm([this] {
      events_.push_back(port_.CommEvent());
      if (port_.CommEvent() == terminal::kEventReceive) received_ += port_.Input();
    });
  }

  DevicePort& port() { return port_; }
  const std::vector<int>& events() const { return events_; }

  std::string Receive(std::size_t count) {
    static_cast<void>(QTest::qWaitFor([&] { return received_.size() >= count; }, kWaitMs));
    return received_;
  }

  // The SerialError of opening, with number 0 when the open succeeds.
  terminal::SerialError TryOpen() {
    try {
      port_.SetPortOpen(true);
    } catch (const terminal::SerialError& error) {
      return error;
    }
    return terminal::SerialError(0, "");
  }

 private:
  DevicePort port_;
  std::vector<int> events_;
  std::string received_;
};

// Runs the event loop until a zero timer started now has fired: every call
// the port queued before it has run by then.
void RunQueued() {
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran; }, kWaitMs));
}

std::string ReadFromDevice(Pty& pty, std::size_t count) {
  std::string bytes;
  static_cast<void>(QTest::qWaitFor(
      [&] {
        bytes += pty.ReadAvailable();
        return bytes.size() >= count;
      },
      kWaitMs));
  return bytes;
}

// The state rules every SerialPort keeps are in SerialPortContractTest.cpp.

TEST(DevicePortTest, CarriesEveryByteBothWaysExactlyAndInOrder) {
  Pty pty;
  Line line(pty.SlavePath());
  line.port().SetPortOpen(true);

  pty.WriteAll(EveryByte());
  EXPECT_EQ(line.Receive(256), EveryByte());
  EXPECT_THAT(line.events(), testing::Each(terminal::kEventReceive));
  EXPECT_EQ(line.port().Input(), "");

  line.port().Output(EveryByte());
  EXPECT_EQ(ReadFromDevice(pty, 256), EveryByte());
}

TEST(DevicePortTest, AppliesSpeedAndStopBitsAtOpen) {
  const struct {
    const char* settings;
    unsigned speed;
    int stopBits;
  } cases[] = {
      {"9600,N,8,1", 9600, 1},
      {"14400,N,8,1", 14400, 1},
      {"256000,N,8,2", 256000, 2},
      {" 19200 , e ,7,2", 19200, 2},
  };
  for (const auto& c : cases) {
    Pty pty;
    DevicePort port{PortMap({pty.SlavePath()})};
    port.SetSettings(c.settings);
    port.SetPortOpen(true);
    EXPECT_EQ(port.Settings(), c.settings);
    EXPECT_EQ(pty.LineSpeed(), c.speed) << c.settings;
    EXPECT_EQ(pty.StopBits(), c.stopBits) << c.settings;
  }
}

TEST(DevicePortTest, RefusesSettingsItCannotCarryOut) {
  Pty pty;
  Line line(pty.SlavePath());
  const struct {
    const char* settings;
    const char* words;
  } cases[] = {
      {"9600,N,4,1", "4 data bits cannot be set"},
      {"9600,N,8,1.5", "1.5 stop bits cannot be set"},
      {"garbage", "four fields"},
      {"9600,Q,8,1", "parity \"Q\""},
      {"0,N,8,1", "speed \"0\""},
  };
  for (const auto& c : cases) {
    line.port().SetSettings(c.settings);
    const terminal::SerialError error = line.TryOpen();
    EXPECT_EQ(error.number(), terminal::kInvalidSettings) << c.settings;
    EXPECT_THAT(error.description(), AllOf(HasSubstr(pty.SlavePath()), HasSubstr(c.words)));
    EXPECT_FALSE(line.port().PortOpen()) << c.settings;
  }
  line.port().SetSettings("9600,N,8,1");
  EXPECT_EQ(line.TryOpen().number(), 0);
}

TEST(DevicePortTest, SaysWhyADeviceCannotBeOpened) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string regularFile = dir.filePath("file").toStdString();
  QFile file(QString::fromStdString(regularFile));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const struct {
    std::string device;
    const char* words;
  } cases[] = {
      {dir.filePath("missing").toStdString(), "no such device"},
      {regularFile, "is not a serial device"},
      {"/dev/null", "is not a serial device"},
      {dir.path().toStdString(), "is a directory, not a serial device"},
  };
  for (const auto& c : cases) {
    Line line(c.device);
    const terminal::SerialError error = line.TryOpen();
    EXPECT_EQ(error.number(), terminal::kPortNotAvailable) << c.device;
    EXPECT_THAT(error.description(), AllOf(HasSubstr(c.device), HasSubstr(c.words)));
    EXPECT_FALSE(line.port().PortOpen()) << c.device;
  }
}

// What the README promises for CORVANE_PORTS: an entry such as "pts/3" is a
// name under /dev, whatever the current folder; "./name" is in the current
// folder.
TEST(DevicePortTest, ARelativeEntryIsANameUnderDevUnlessItStartsWithADot) {
  Pty pty;
  ASSERT_TRUE(pty.SlavePath().starts_with("/dev/"));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QFile::link(QString::fromStdString(pty.SlavePath()), folder.filePath(QStringLiteral("link"))));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  for (const std::string& entry : {pty.SlavePath().substr(5), std::string("./link")}) {
    Line line(entry);
    const terminal::SerialError error = line.TryOpen();
    EXPECT_EQ(error.number(), 0) << entry << ": " << error.description();
    pty.WriteAll("up");
    EXPECT_EQ(line.Receive(2), "up") << entry;
  }
  QDir::setCurrent(previous);
}

// A path from the environment may hold any byte; a message shows it in the
// ASCII view's notation, so that none of them acts in a message box.
TEST(DevicePortTest, AMessageShowsControlCharactersOfThePathAsEscapes) {
  Line line("/nonexistent/a\nb\x1B[2J");
  EXPECT_THAT(line.TryOpen().description(), HasSubstr("/nonexistent/a\\nb\\x1B[2J: no such device"));
}

TEST(DevicePortTest, SaysWhenAPortHasNoDevice) {
  Line line("");
  const terminal::SerialError error = line.TryOpen();
  EXPECT_EQ(error.number(), terminal::kNoDevice);
  EXPECT_THAT(error.description(), HasSubstr("No device is assigned to COM1"));
}

TEST(DevicePortTest, FindsADeviceHeldByAnotherPortLocked) {
  Pty pty;
  Line holder(pty.SlavePath());
  holder.port().SetPortOpen(true);
  Line other(pty.SlavePath());

  const terminal::SerialError error = other.TryOpen();
  EXPECT_EQ(error.number(), terminal::kPortNotAvailable);
  EXPECT_THAT(error.description(), AllOf(HasSubstr(pty.SlavePath()), HasSubstr("locked by another program")));
  EXPECT_FALSE(other.port().PortOpen());
  EXPECT_TRUE(holder.port().PortOpen());
}

// A path of `length` characters in `dir`, its directories made; the last
// component is "end".
std::filesystem::path LongPath(const std::filesystem::path& dir, std::size_t length) {
  std::filesystem::path path = dir;
  while (path.string().size() + 1 + 200 + 4 < length) path /= std::string(200, 'd');
  path /= std::string(length - path.string().size() - 1 - 4, 'd');
  std::filesystem::create_directories(path);
  return path / "end";
}

TEST(DevicePortTest, OpensThroughALongSymlinkAndLocksTheDeviceItself) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Pty pty;
  const std::filesystem::path link = LongPath(dir.path().toStdString(), 277);
  ASSERT_EQ(link.string().size(), 277u);
  std::filesystem::create_symlink(pty.SlavePath(), link);

  Line line(link.string());
  ASSERT_EQ(line.TryOpen().description(), "");
  pty.WriteAll("long");
  EXPECT_EQ(line.Receive(4), "long");

  Line direct(pty.SlavePath());
  EXPECT_THAT(direct.TryOpen().description(), HasSubstr("locked by another program"));
}

// Peers look for the lock by the device's own name, so it must be the same
// however the user reached the device.
TEST(DevicePortTest, TakesTheLockOfTheDeviceItselfAndDropsItOnClose) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Pty pty;
  const std::string link = dir.path().toStdString() + "/com1";
  std::filesystem::create_symlink(pty.SlavePath(), link);
  for (const std::string& path : {pty.SlavePath(), link}) {
    Line line(path);
    ASSERT_EQ(line.TryOpen().description(), "") << path;
    EXPECT_EQ(testkit::LockFilesOf(getpid()), std::vector<std::string>{LockFileName(pty.SlavePath())}) << path;
    EXPECT_TRUE(pty.Exclusive()) << path;
    line.port().SetPortOpen(false);
    EXPECT_EQ(testkit::LockFilesOf(getpid()), std::vector<std::string>{}) << path;
    EXPECT_FALSE(pty.Exclusive()) << path;
  }
}

TEST(DevicePortTest, SaysWhenTheLockFileNameWouldBeTooLong) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path file = LongPath(dir.path().toStdString(), 260);
  ASSERT_TRUE(QFile(QString::fromStdString(file.string())).open(QIODevice::WriteOnly));

  Line line(file.string());
  const terminal::SerialError error = line.TryOpen();
  EXPECT_EQ(error.number(), terminal::kPortNotAvailable);
  EXPECT_THAT(error.description(), AllOf(HasSubstr(file.string()), HasSubstr("the name of its lock file would be")));
}

// The system allows a file name of NAME_MAX characters: a lock file name of
// exactly that length is made, one longer is refused as too long.
TEST(DeviceLockTest, TakesALockFileNameOfTheLongestLengthAllowedAndRefusesOneLonger) {
  QTemporaryDir dir;
  QTemporaryDir folder;
  ASSERT_TRUE(dir.isValid() && folder.isValid());
  const std::string base = std::filesystem::canonical(dir.path().toStdString()).string();
  const std::size_t prefix = LockFileName("").size();
  for (const std::size_t name : {std::size_t{NAME_MAX}, std::size_t{NAME_MAX} + 1}) {
    const std::filesystem::path device = LongPath(base + "/" + std::to_string(name), name - prefix);
    ASSERT_EQ(LockFileName(device.string()).size(), name);
    ASSERT_TRUE(QFile(QString::fromStdString(device.string())).open(QIODevice::WriteOnly));
    const std::string lock = folder.path().toStdString() + "/" + LockFileName(device.string());
    if (name <= NAME_MAX) {
      const DeviceLock held(device.string(), folder.path().toStdString());
      EXPECT_TRUE(std::filesystem::exists(lock)) << name;
    } else {
      try {
        const DeviceLock held(device.string(), folder.path().toStdString());
        ADD_FAILURE() << "a lock file name of " << name << " characters was taken";
      } catch (const terminal::SerialError& error) {
        EXPECT_THAT(error.description(), HasSubstr("would be " + std::to_string(name) + " characters long"));
      }
    }
  }
}

TEST(DevicePortTest, WritesOutQueuedBytesWhenClosed) {
  Pty pty;
  DevicePort port{PortMap({pty.SlavePath()})};
  port.SetPortOpen(true);
  port.Output("queued\r\n");
  port.SetPortOpen(false);
  EXPECT_EQ(pty.ReadAvailable(1s), "queued\r\n");
}

// Bytes queued when the line was full go with the close as far as the
// driver has room for them then.
TEST(DevicePortTest, ClosingHandsTheDriverWhatItHasRoomForOfTheQueue) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second open of a device in exclusive mode takes root";
  Pty pty;
  DevicePort port{PortMap({pty.SlavePath()})};
  port.SetPortOpen(true);
  const int other = ::open(pty.SlavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(other, 0) << std::strerror(errno);
  const std::string block(4096, 'f');
  std::size_t filled = 0;
  for (ssize_t wrote; (wrote = ::write(other, block.data(), block.size())) > 0;)
    filled += static_cast<std::size_t>(wrote);
  ::close(other);
  const std::string queued(2048, 'q');
  port.Output(queued);

  // Room again, and no pass of the event loop to use it: only the close can.
  const std::string drained = pty.ReadExactly(filled, 5s);
  ASSERT_GE(drained.size(), filled);
  const std::string takenAtOnce = drained.substr(filled);
  port.SetPortOpen(false);
  const std::string arrived = takenAtOnce + pty.ReadExactly(queued.size() - takenAtOnce.size(), 2s);
  EXPECT_EQ(arrived.size(), queued.size());
  EXPECT_TRUE(arrived == queued);
}

TEST(DevicePortTest, ClosingWithMoreQueuedThanTheDeviceTakesDoesNotWait) {
  Pty pty;
  Line line(pty.SlavePath());
  line.port().SetPortOpen(true);
  const std::string queued(1 << 20, 'q');
  line.port().Output(queued);
  line.port().SetPortOpen(false);
  RunQueued();  // a loss the close reported would be delivered by now

  const std::string arrived = pty.ReadAvailable(1s);
  EXPECT_GT(arrived.size(), 0u);
  EXPECT_LT(arrived.size(), queued.size());
  EXPECT_EQ(arrived, queued.substr(0, arrived.size()));
  EXPECT_EQ(line.events(), std::vector<int>{}) << "our own close is not a lost line";
}

// The process's time on a CPU so far.
std::chrono::microseconds CpuTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto of = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  return of(usage.ru_utime) + of(usage.ru_stime);
}

TEST(DevicePortTest, HangUpClosesThePortOnceAndGoesQuiet) {
  Pty pty;
  Line line(pty.SlavePath());
  line.port().SetPortOpen(true);

  pty.HangUp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !line.events().empty(); }, kWaitMs));
  // A poll of the hung-up line that went on would report it hundreds of
  // times a millisecond, and keep a core busy.
  const auto cpuAtLoss = CpuTime();
  EXPECT_FALSE(QTest::qWaitFor([&] { return line.events().size() > 1; }, 300));
  EXPECT_LT(CpuTime() - cpuAtLoss, 100ms) << "the hung-up line kept being polled";

  EXPECT_EQ(line.events(), std::vector<int>{terminal::kEventLineLost});
  EXPECT_FALSE(line.port().PortOpen());
  EXPECT_THAT(line.port().LossDescription(), AllOf(HasSubstr(pty.SlavePath()), HasSubstr("was lost")));
}

// A write the device refuses is a lost line, reported once as a hang-up is.
TEST(DevicePortTest, AWriteThatFailsLosesTheLineOnce) {
  Pty pty;
  Line line(pty.SlavePath());
  line.port().SetPortOpen(true);
  pty.HangUp();
  line.port().Output("after");  // before the event loop has seen the hang-up
  line.port().Output("again");

  ASSERT_TRUE(QTest::qWaitFor([&] { return !line.port().PortOpen(); }, kWaitMs));
  EXPECT_FALSE(QTest::qWaitFor([&] { return line.events().size() > 1; }, 200));
  EXPECT_EQ(line.events(), std::vector<int>{terminal::kEventLineLost});
  EXPECT_EQ(line.port().LossDescription(),
            "The connection to " + pty.SlavePath() + " was lost: writing to it failed (Input/output error).");
}

// The window thread never waits on the line: what the device does not take
// at once waits in order behind what it did, and goes out as it takes more.
TEST(DevicePortTest, OutputTheDeviceCannotTakeAtOnceIsQueuedAndSentInOrder) {
  Pty pty;
  Line line(pty.SlavePath());
  line.port().SetPortOpen(true);
  std::string queued;
  for (int i = 0; queued.size() < (1u << 20); ++i) queued += std::to_string(i) + ",";

  // Nothing reads the pty until both have returned: an Output that waited
  // for the line would wait here for ever (the test's timeout).
  line.port().Output(queued);
  line.port().Output("end");
  std::string arrived = pty.ReadAvailable();
  ASSERT_LT(arrived.size(), queued.size()) << "the pty took it all at once: nothing was queued";

  arrived += ReadFromDevice(pty, queued.size() + 3 - arrived.size());
  EXPECT_EQ(arrived.size(), queued.size() + 3);
  EXPECT_TRUE(arrived == queued + "end") << "the bytes came out of order";
}

// Receive events on a clock the test turns by hand, with a quiet wait long
// enough that its timer (wall time) cannot run by accident.
TEST(DevicePortTest, BytesThatKeepComingAreDeliveredOncePerFrameAndNoneIsLeftWaiting) {
  Pty pty;
  std::atomic<pacing::Time> now{};  // read on the port's reader thread
  DevicePort port{PortMap({pty.SlavePath()}), nullptr, pacing::Rate{std::chrono::seconds(1), std::chrono::seconds(1)},
                  [&] { return now.load(); }};
  std::vector<std::string> deliveries;
  port.SetOnComm([&] {
    if (port.CommEvent() == terminal::kEventReceive) deliveries.push_back(port.Input());
  });
  port.SetPortOpen(true);
  const auto delivered = [&] {
    std::string all;
    for (const std::string& bytes : deliveries) all += bytes;
    return all;
  };

  pty.WriteAll("A");  // the line was quiet: at once
  ASSERT_TRUE(QTest::qWaitFor([&] { return delivered() == "A"; }, kWaitMs));
  pty.WriteAll("B");  // within the frame: held
  QTest::qWait(200);
  EXPECT_EQ(delivered(), "A");
  now = now.load() + std::chrono::seconds(1);
  pty.WriteAll("C");  // the frame is over: B and C together
  ASSERT_TRUE(QTest::qWaitFor([&] { return delivered() == "ABC"; }, kWaitMs));
  EXPECT_EQ(deliveries, (std::vector<std::string>{"A", "BC"}));

  pty.WriteAll("D");  // the last of a burst: the quiet wait delivers it
  EXPECT_TRUE(QTest::qWaitFor([&] { return delivered() == "ABCD"; }, kWaitMs));
  EXPECT_EQ(deliveries.size(), 3u);
}

// Bytes held for the frame when the device hangs up are delivered before the
// loss is raised, on a clock that never ends the frame and a quiet wait the
// test does not reach.
TEST(DevicePortTest, BytesHeldWhenTheDeviceHangsUpAreDeliveredBeforeTheLoss) {
  Pty pty;
  DevicePort port{PortMap({pty.SlavePath()}), nullptr, pacing::Rate{std::chrono::seconds(10), std::chrono::seconds(10)},
                  [] { return pacing::Time(); }};
  std::string received;
  std::vector<int> events;
  port.SetOnComm([&] {
    events.push_back(port.CommEvent());
    if (port.CommEvent() == terminal::kEventReceive) received += port.Input();
  });
  port.SetPortOpen(true);
  pty.WriteAll("A");  // the line was quiet: at once
  ASSERT_TRUE(QTest::qWaitFor([&] { return received == "A"; }, kWaitMs));
  pty.WriteAll("B");  // held for the frame
  std::this_thread::sleep_for(50ms);
  pty.HangUp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !port.PortOpen(); }, kWaitMs));
  EXPECT_EQ(received, "AB");
  EXPECT_EQ(events, (std::vector<int>{terminal::kEventReceive, terminal::kEventReceive, terminal::kEventLineLost}));
}

TEST(DevicePortTest, AFloodIsDeliveredAsItComesNotHeldForTheFrame) {
  Pty pty;
  DevicePort port{PortMap({pty.SlavePath()}), nullptr, pacing::Rate{std::chrono::seconds(10), std::chrono::seconds(10)},
                  [] { return pacing::Time(); }};
  std::string received;
  port.SetOnComm([&] {
    if (port.CommEvent() == terminal::kEventReceive) received += port.Input();
  });
  port.SetPortOpen(true);
  pty.WriteAll("A");
  ASSERT_TRUE(QTest::qWaitFor([&] { return received == "A"; }, kWaitMs));

  // Within the frame, which the clock never ends, and before the quiet wait
  // (10 s): only the amount waiting can bring these.
  const std::string flood(4 * DevicePort::kHoldLimit, 'f');
  std::atomic<bool> written = false;
  testkit::Background writer([&](std::stop_token) {
    pty.WriteAll(flood);
    written = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() > DevicePort::kHoldLimit; }, kWaitMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return written.load(); }, kWaitMs));  // the port reads on meanwhile
  writer.finish();
}

// OnComm never runs inside one of the port's notifier signals, so a handler
// may close the port, and open it again, while bytes keep coming.
TEST(DevicePortTest, AReceiveHandlerMayCloseAndReopenThePort) {
  Pty pty;
  DevicePort port{PortMap({pty.SlavePath()})};
  std::string received;
  port.SetOnComm([&] {
    if (port.CommEvent() != terminal::kEventReceive) return;
    received += port.Input();
    port.SetPortOpen(false);
    port.SetPortOpen(true);
  });
  port.SetPortOpen(true);
  pty.WriteAll("first");
  ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 5; }, kWaitMs));
  EXPECT_TRUE(port.PortOpen());
  pty.WriteAll("second");
  EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() >= 11; }, kWaitMs));
  EXPECT_EQ(received, "firstsecond");
  EXPECT_TRUE(port.PortOpen());
}

// What is read between the last input before a close and the close would
// be dropped by it, so nothing is read then; and should the close not come
// (its caller failed), reading goes on from the next pass of the event loop.
TEST(DevicePortTest, NothingIsReadAfterTheInputBeforeACloseUnlessTheCloseNeverComes) {
  Pty pty;
  Line line(pty.SlavePath());
  line.port().SetPortOpen(true);
  pty.WriteAll("early");
  ASSERT_EQ(line.Receive(5), "early");

  EXPECT_EQ(line.port().InputBeforeClose(), "");
  pty.WriteAll("late");
  std::this_thread::sleep_for(100ms);  // no pass of the event loop meanwhile
  EXPECT_EQ(line.port().Input(), "") << "read after the input before the close";

  EXPECT_EQ(line.Receive(9), "earlylate");
  EXPECT_TRUE(line.port().PortOpen());
}

// A real UART receives nothing while closed, but a pty, a bridge or an
// emulator keeps what its peer sent meanwhile: neither the open nor the
// reopen of a settings change empties it.
TEST(DevicePortTest, WhatTheDeviceSentWhileThePortWasClosedArrivesAfterTheOpen) {
  Pty pty;
  Line line(pty.SlavePath());
  pty.WriteAll("before connect;");
  line.port().SetPortOpen(true);
  EXPECT_EQ(line.Receive(15), "before connect;");

  std::string sent = "before connect;";
  for (const std::string settings : {"19200,E,7,2", "256000,N,8,1", "9600,N,8,1"}) {
    ASSERT_EQ(line.port().InputBeforeClose(), "");
    line.port().SetPortOpen(false);
    pty.WriteAll("while closed for " + settings + ";");
    sent += "while closed for " + settings + ";";
    line.port().SetSettings(settings);
    line.port().SetPortOpen(true);
    EXPECT_EQ(pty.LineSpeed(), std::stoul(settings)) << "the port did not reopen with " << settings;
    EXPECT_EQ(pty.InputSpeed(), std::stoul(settings)) << settings;
    EXPECT_EQ(line.Receive(sent.size()), sent);
  }
}

// A UART's last close drops what its tty holds: the input before a close
// takes that too, here what came after the reader's hold was full.
TEST(DevicePortTest, TheInputBeforeACloseTakesWhatTheSystemHoldsForTheLine) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second open of a device in exclusive mode takes root";
  Pty pty;
  DevicePort port{PortMap({pty.SlavePath()})};
  port.SetPortOpen(true);
  const std::string flood(4 * DevicePort::kHoldLimit + 2000, 'f');
  pty.WriteAll(flood);  // no one takes what the reader holds: it reads no more once full
  const int other = ::open(pty.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(other, 0) << std::strerror(errno);
  int waiting = 0;
  for (const auto until = std::chrono::steady_clock::now() + 5s;
       ::ioctl(other, FIONREAD, &waiting) == 0 && waiting != 2000 && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(1ms);
  ::close(other);
  ASSERT_EQ(waiting, 2000) << "the tty does not hold what the reader had no room for";

  EXPECT_EQ(port.InputBeforeClose().size(), flood.size());
}

TEST(DevicePortTest, ReopensWhenTheDeviceComesBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path link = dir.filePath("device").toStdString();
  auto first = std::make_unique<Pty>();
  std::filesystem::create_symlink(first->SlavePath(), link);
  Line line(link.string());
  line.port().SetPortOpen(true);
  first->HangUp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !line.port().PortOpen(); }, kWaitMs));

  Pty second;
  std::filesystem::remove(link);
  std::filesystem::create_symlink(second.SlavePath(), link);
  line.port().SetPortOpen(true);
  EXPECT_EQ(line.port().LossDescription(), "");
  second.WriteAll("back");
  EXPECT_EQ(line.Receive(4), "back");
  line.port().Output("ack");
  EXPECT_EQ(ReadFromDevice(second, 3), "ack");
}

}  // namespace
}  // namespace serial
