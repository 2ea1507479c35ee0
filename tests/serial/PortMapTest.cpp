// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/PortMap.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QtGlobal>

namespace serial {
namespace {

using Devices = std::vector<std::string>;

// A short list is padded with empty names to four entries, so "/dev/pts/3" gives one device and
// three blanks. A longer one is not cut: six names stay six, which lets PortMap report the
// surplus.
TEST(ParsePortListTest, GivesAnEntryPerPortAndKeepsTheRest) {
  const struct {
    const char* text;
    Devices devices;
  } cases[] = {
      {"/dev/pts/3", {"/dev/pts/3", "", "", ""}},
      {"/dev/pts/3,,/dev/ttyUSB0", {"/dev/pts/3", "", "/dev/ttyUSB0", ""}},
      {" /dev/a , /dev/b ", {"/dev/a", "/dev/b", "", ""}},
      {"a,b,c,d,e,f", {"a", "b", "c", "d", "e", "f"}},
      {",,,/dev/d", {"", "", "", "/dev/d"}},
      {"", {"", "", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePortList(c.text), c.devices) << c.text;
}

// Compared as plain text, ttyS10 would come before ttyS2, because '1' sorts before '2'.
TEST(SortDeviceNamesTest, ComparesTheNumbersInNamesAsNumbers) {
  Devices devices{"/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyACM0"};
  SortDeviceNames(devices);
  EXPECT_EQ(devices,
            Devices({"/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}));
}

// Ports count from 1, so 0 and 5 lie outside. Port 4 is a real port that the three-entry list does
// not reach, and it too gives an empty name.
TEST(PortMapTest, GivesNoDeviceOutsideItsList) {
  const PortMap ports(Devices{"/dev/a", "", "/dev/c"});
  EXPECT_EQ(ports.Device(1), "/dev/a");
  EXPECT_EQ(ports.Device(2), "");
  EXPECT_EQ(ports.Device(3), "/dev/c");
  EXPECT_EQ(ports.Device(4), "");
  EXPECT_EQ(ports.Device(0), "");
  EXPECT_EQ(ports.Device(5), "");
  EXPECT_EQ(ports.Ignored(), Devices());
}

// Seven entries for four ports leave three over, and the blank between "e" and "f" is kept among
// them.
TEST(PortMapTest, IgnoresDevicesPastTheLastPort) {
  const PortMap ports(ParsePortList("a,b,c,d,e,,f"));
  EXPECT_EQ(ports.Device(4), "d");
  EXPECT_EQ(ports.Device(5), "");
  EXPECT_EQ(ports.Ignored(), Devices({"e", "", "f"}));
}

TEST(PortMapTest, TakesTheVariableWhenSet) {
  const QByteArray saved = qgetenv("CORVANE_PORTS");
  // qgetenv returns an empty array both for an unset variable and for an empty one, so this flag
  // is needed to restore the right state.
  const bool was_set = qEnvironmentVariableIsSet("CORVANE_PORTS");
  qputenv("CORVANE_PORTS", ",/dev/pts/7");
  const PortMap listed = PortMap::FromEnvironment();
  // Set but empty still counts as a list, one that gives no port a device.
  qputenv("CORVANE_PORTS", "");
  const PortMap empty = PortMap::FromEnvironment();
  if (was_set) {
    qputenv("CORVANE_PORTS", saved);
  } else {
    qunsetenv("CORVANE_PORTS");
  }

  EXPECT_EQ(listed.Device(1), "");
  EXPECT_EQ(listed.Device(2), "/dev/pts/7");
  for (int n = 1; n <= terminal::kPortCount; ++n) EXPECT_EQ(empty.Device(n), "") << n;
}

TEST(PortMapTest, TheLockFolderIsTheSystemsUnlessTheEnvironmentNamesOne) {
  const QByteArray saved = qgetenv("CORVANE_LOCK_DIR");
  const bool was_set = qEnvironmentVariableIsSet("CORVANE_LOCK_DIR");
  // Cleared first, so that a folder set in the tester's own environment cannot pass for the
  // system's.
  qunsetenv("CORVANE_LOCK_DIR");
  const PortMap system = PortMap::FromEnvironment();
  qputenv("CORVANE_LOCK_DIR", "/tmp/locks");
  const PortMap chosen = PortMap::FromEnvironment();
  if (was_set) {
    qputenv("CORVANE_LOCK_DIR", saved);
  } else {
    qunsetenv("CORVANE_LOCK_DIR");
  }

  EXPECT_EQ(system.LockFolder(), SystemLockFolder());
  EXPECT_EQ(chosen.LockFolder(), "/tmp/locks");
}

}  // namespace
}  // namespace serial
