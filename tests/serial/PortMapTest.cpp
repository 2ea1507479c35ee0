// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/PortMap.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QByteArray>
#include <QtGlobal>
#include <filesystem>
#include <fstream>
#include <string>

namespace serial {
namespace {

using Devices = std::vector<std::string>;

// ParsePortList splits at commas, trims the spaces around each name and pads with empty entries up
// to four, one per port. An empty entry holds its place, so "/dev/pts/3,,/dev/ttyUSB0" puts the
// second device on port 3. Entries past the fourth are kept for PortMap to report as ignored.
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

// Plain text order would put ttyS10 before ttyS2, because '1' sorts before '2'. Here the digits
// compare as 2 < 10, while the letters still decide first: ACM, then S, then USB.
TEST(SortDeviceNamesTest, ComparesTheNumbersInNamesAsNumbers) {
  Devices devices{"/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyACM0"};
  SortDeviceNames(devices);
  EXPECT_EQ(devices,
            Devices({"/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}));
}

// A folder laid out as /sys/class/tty is: a tty a driver serves has a
// device/driver link; the serial core says 0 for a port with no hardware.
TEST(ListSerialDevicesTest, ListsTheTtysADriverServesThatHaveAPortInTheOrderOfTheirNames) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folders.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("corvane-ttys-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "drivers" / "serial8250");
  // ttyS3 has a driver but type 0, so it is dropped; tty1 and console have no driver. ttyUSB0 and
  // ttyACM0 have no type file, which must not count as type 0.
  const struct {
    const char* name;
    bool driver;
    const char* type;  // nullptr: no type file
  } ttys[] = {
      {"ttyS10", true, "4"},    {"ttyS2", true, "4"},        {"ttyS3", true, "0"},       {"ttyUSB0", true, nullptr},
      {"tty1", false, nullptr}, {"console", false, nullptr}, {"ttyACM0", true, nullptr},
  };
  for (const auto& tty : ttys) {
    // Every tty gets a device folder, even those without a driver, so the folder alone must not be
    // enough to be listed.
    std::filesystem::create_directories(root / tty.name / "device");
    if (tty.driver)
      std::filesystem::create_directory_symlink(root / "drivers" / "serial8250", root / tty.name / "device" / "driver");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // listing reads it.
    if (tty.type) std::ofstream(root / tty.name / "type") << tty.type << "\n";
  }
  const Devices listed = ListSerialDevices(root.string());
  std::filesystem::remove_all(root);

  EXPECT_EQ(listed, Devices({"/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}));
  // The root is already removed, so this folder cannot exist: a missing folder gives an empty
  // list, not an exception.
  EXPECT_EQ(ListSerialDevices((root / "gone").string()), Devices());
}

// Ports count from 1. Port 2 is empty in the list, port 4 lies past its end and 0 and 5 are no
// ports at all, yet each gives the same empty string.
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

// The first four of the seven entries become ports; the rest come back from Ignored in order, the
// empty one included. Port 5 stays empty although a fifth entry was given.
TEST(PortMapTest, IgnoresDevicesPastTheLastPort) {
  const PortMap ports(ParsePortList("a,b,c,d,e,,f"));
  EXPECT_EQ(ports.Device(4), "d");
  EXPECT_EQ(ports.Device(5), "");
  EXPECT_EQ(ports.Ignored(), Devices({"e", "", "f"}));
}

TEST(PortMapTest, TakesTheVariableWhenSet) {
  const QByteArray saved = qgetenv("CORVANE_PORTS");
  // qgetenv gives an empty array both for an unset and for an empty variable, so this flag is
  // needed to restore the right one of the two.
  const bool wasSet = qEnvironmentVariableIsSet("CORVANE_PORTS");
  qputenv("CORVANE_PORTS", ",/dev/pts/7");
  const PortMap listed = PortMap::FromEnvironment();
  qputenv("CORVANE_PORTS", "");
  const PortMap empty = PortMap::FromEnvironment();
  // Both maps are queried after the variable is restored, so they must have read it when they were
  // built.
  if (wasSet) {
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
  const bool wasSet = qEnvironmentVariableIsSet("CORVANE_LOCK_DIR");
  // Unset first, so that a value from the caller's environment cannot stand in for the system's
  // folder.
  qunsetenv("CORVANE_LOCK_DIR");
  const PortMap system = PortMap::FromEnvironment();
  qputenv("CORVANE_LOCK_DIR", "/tmp/locks");
  const PortMap chosen = PortMap::FromEnvironment();
  if (wasSet) {
    qputenv("CORVANE_LOCK_DIR", saved);
  } else {
    qunsetenv("CORVANE_LOCK_DIR");
  }

  EXPECT_EQ(system.LockFolder(), SystemLockFolder());
  EXPECT_EQ(chosen.LockFolder(), "/tmp/locks");
}

}  // namespace
}  // namespace serial
