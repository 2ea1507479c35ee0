// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <thread>

#include "DeviceHarness.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

std::string EveryByteValue(int repeats) {
  std::string bytes;
  for (int r = 0; r < repeats; ++r)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

const std::regex kTick("tick ([0-9]+)\t\0\xE9\r\n"s);

// The tick number, or -1 if the line is not a whole tick.
long TickNumber(const std::string& line) {
  std::smatch match;
  return std::regex_match(line, match, kTick) ? std::stol(match[1]) : -1;
}

struct RunningDevice {
  explicit RunningDevice(const std::vector<std::string>& options) : process(options), path(process.readDevicePath()) {}
  DeviceProcess process;
  std::string path;
};

TEST(VirtualDeviceTest, SendsOneWholeTickPerIntervalWithTextTabZeroHighByteAndCrLf) {
  RunningDevice device({"--interval-ms", "20"});
  ASSERT_TRUE(device.path.starts_with("/dev/pts/")) << device.path;
  const Client client(device.path);
  ASSERT_TRUE(client.isOpen());

  // However slow the machine, three ticks come one after the other, each whole.
  long last = 0;
  for (int i = 0; i < 3; ++i) {
    const std::string line = client.readUntil("\r\n", 10s);
    ASSERT_GT(TickNumber(line), 0) << i << ": " << line;
    if (i > 0) {
      EXPECT_EQ(TickNumber(line), last + 1) << line;
    }
    last = TickNumber(line);
  }
}

TEST(VirtualDeviceTest, EchoesEveryByteValueUnchangedOverItsRawLine) {
  RunningDevice device({"--quiet"});
  const Client client(device.path);
  ASSERT_TRUE(client.isOpen());

  // More than the line and the echo queue hold at once, so the echo is throttled on the way.
  const std::string bytes = EveryByteValue(512);
  EXPECT_TRUE(client.exchange(bytes, 10s) == bytes);
}

TEST(VirtualDeviceTest, KeepsEchoWhileTheClientStopsReadingAndStaysResponsive) {
  RunningDevice device({"--quiet"});
  const Client client(device.path);
  ASSERT_TRUE(client.isOpen());

  const std::string taken = client.stuff(EveryByteValue(4));
  ASSERT_FALSE(taken.empty());
  EXPECT_TRUE(client.readBytes(taken.size() + 1, 2s) == taken);

  client.stuff(EveryByteValue(4));  // full again: the device must still take a stop signal
  device.process.signal(SIGTERM);
  EXPECT_EQ(device.process.waitForExit(2s), 0);
}

TEST(VirtualDeviceTest, DropsWholeTicksWhileTheClientDoesNotRead) {
  RunningDevice device({"--interval-ms", "5"});
  const Client client(device.path);
  ASSERT_TRUE(client.isOpen());

  const long before = TickNumber(client.readUntil("\r\n", 2s));
  ASSERT_GT(before, 0);
  // Unread echo fills the line, so the ticks due meanwhile find no room.
  const std::string taken = client.stuff(std::string(4096, 'x'));
  std::vector<long> ticks;
  std::string echoed;
  // Reading frees the line: the echo comes back, then ticks again.
  const auto split = [&](const std::string& got) {
    ticks = {before};
    echoed.clear();
    std::size_t from = 0;
    for (std::sregex_iterator it(got.begin(), got.end(), kTick), end; it != end; ++it) {
      echoed += got.substr(from, static_cast<std::size_t>(it->position()) - from);
      ticks.push_back(std::stol((*it)[1]));
      from = static_cast<std::size_t>(it->position() + it->length());
    }
    echoed += got.substr(from);
    return echoed.size() == taken.size() && ticks.size() >= 3;  // not while a tick is half there
  };
  split(client.readUntil(split, 10s));
  EXPECT_TRUE(echoed == std::string(taken.size(), 'x')) << "a tick was cut, or echo was lost";
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_TRUE(std::adjacent_find(ticks.begin(), ticks.end(), [](long a, long b) { return b > a + 1; }) != ticks.end())
      << "no tick was dropped";
}

TEST(VirtualDeviceTest, NextClientGetsNothingTheLastOneLeftUnread) {
  RunningDevice device({"--quiet"});
  {
    const Client first(device.path);
    ASSERT_TRUE(first.isOpen());
    ASSERT_EQ(first.exchange("seen", 2s), "seen");
    ASSERT_FALSE(first.stuff("left unread").empty());  // echo piles up unread on both sides
  }
  ASSERT_TRUE(device.process.waitUntilIdle(2s)) << "the device did not notice the hang-up";

  const Client next(device.path);
  ASSERT_TRUE(next.isOpen());
  EXPECT_EQ(next.readFor(100ms), "");
  EXPECT_EQ(next.exchange("again\r\n", 2s), "again\r\n");
}

TEST(VirtualDeviceTest, IdlesWithoutSpinningWhileNobodyHasItOpen) {
  RunningDevice device({"--interval-ms", "20"});
  { const Client once(device.path); }  // a client came and went: the line is hung up now
  const long before = device.process.cpuTicks();
  std::this_thread::sleep_for(1s);
  // A busy loop would use the whole second, about sysconf(_SC_CLK_TCK) ticks.
  EXPECT_LT(device.process.cpuTicks() - before, sysconf(_SC_CLK_TCK) / 10);
}

class StopSignalTest : public testing::TestWithParam<int> {};

TEST_P(StopSignalTest, EndsTheDeviceAndRemovesItsLink) {
  const auto dir = std::filesystem::path(testing::TempDir()) / ("vd-link-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto link = dir / "device";
  std::filesystem::create_symlink("/dev/pts/none", link);  // left by a device that was killed

  RunningDevice device({"--link", link.string(), "--interval-ms", "20"});
  ASSERT_FALSE(device.path.empty());
  EXPECT_EQ(std::filesystem::read_symlink(link), device.path);
  const Client client(device.path);
  ASSERT_TRUE(client.isOpen());

  device.process.signal(GetParam());
  EXPECT_EQ(device.process.waitForExit(2s), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(VirtualDevice, StopSignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP));

class BadOptionsTest : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadOptionsTest, EndWithAUsageError) {
  DeviceProcess process(GetParam());
  EXPECT_EQ(process.waitForExit(2s), 2);
}

INSTANTIATE_TEST_SUITE_P(VirtualDevice, BadOptionsTest,
                         testing::Values(std::vector<std::string>{"--interval-ms", "0"},
                                         std::vector<std::string>{"--interval-ms", "-5"},
                                         std::vector<std::string>{"--interval-ms", "10ms"},
                                         std::vector<std::string>{"--interval-ms"}, std::vector<std::string>{"--link"},
                                         std::vector<std::string>{"--speed", "9600"}));

}  // namespace
