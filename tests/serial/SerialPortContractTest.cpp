// SPDX-License-Identifier: GPL-3.0-or-later
// One suite for the SerialPort contract, run on the real component over
// pseudo-terminals and on the controller tests' fake, so that the fake
// cannot drift from what it stands for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "pty/Pty.h"
#include "serial/DevicePort.h"
#include "serial/LineCannotCarryOut.h"
#include "terminal/SerialError.h"
#include "terminal/SerialPort.h"
#include "testkit/FakePort.h"

namespace serial {
namespace {

using namespace std::string_literals;

// A component and the world behind it: ports 1 and 4 are working devices,
// port 2 has no device, port 3's device does not exist. The rig plays the
// device on port 1.
class Rig {
 public:
  virtual ~Rig() = default;
  virtual terminal::SerialPort& port() = 0;
  virtual void deviceSends(const std::string& bytes) = 0;
  virtual std::string deviceReceived(std::size_t count) = 0;
  virtual void deviceGoesAway() = 0;
  // Lets the component work until `done` holds; false if it never did.
  virtual bool waitFor(const std::function<bool()>& done) = 0;
  // Lets the component work while `happened` stays false, for as long as a
  // late report would take to come; true if it came.
  virtual bool comesLate(const std::function<bool()>& happened) = 0;
};

class DeviceRig : public Rig {
 public:
  terminal::SerialPort& port() override { return port_; }
  void deviceSends(const std::string& bytes) override { device_.WriteAll(bytes); }
  std::string deviceReceived(std::size_t count) override {
    std::string got;
    waitFor([&] { return (got += device_.ReadAvailable()).size() >= count; });
    return got;
  }
  void deviceGoesAway() override { device_.HangUp(); }
  bool waitFor(const std::function<bool()>& done) override { return QTest::qWaitFor(done, 5000); }
  // A poll of a hung-up line reports it hundreds of thousands of times a
  // second while it stays open, so 200 ms of the event loop is tens of
  // thousands of chances.
  bool comesLate(const std::function<bool()>& happened) override { return QTest::qWaitFor(happened, 200); }

 private:
  pty::Pty device_;
  pty::Pty fourth_;
  DevicePort port_{PortMap({device_.SlavePath(), "", "/nonexistent/corvane-device", fourth_.SlavePath()})};
};

class FakeRig : public Rig {
 public:
  FakeRig() {
    port_.available = {1, 4};
    port_.withoutDevice = {2};
    port_.cannotCarryOut = LineCannotCarryOut;
  }
  terminal::SerialPort& port() override { return port_; }
  void deviceSends(const std::string& bytes) override { port_.arrive(bytes); }
  std::string deviceReceived(std::size_t) override {
    std::string all;
    for (const auto& write : port_.written) all += write;
    return all;
  }
  void deviceGoesAway() override { port_.loseLine("the device went away"); }
  bool waitFor(const std::function<bool()>& done) override { return done(); }
  bool comesLate(const std::function<bool()>& happened) override { return happened(); }

 private:
  testkit::FakePort port_;
};

struct Implementation {
  const char* name;
  std::function<std::unique_ptr<Rig>()> make;

  // The name alone: GoogleTest would print the bytes of the function object,
  // which differ from build to build and so break `ctest -R`.
  friend void PrintTo(const Implementation& implementation, std::ostream* out) { *out << implementation.name; }
};

class SerialPortContractTest : public testing::TestWithParam<Implementation> {
 protected:
  SerialPortContractTest() {
    port.SetOnComm([this] {
      events.push_back(port.CommEvent());
      if (port.CommEvent() == terminal::kEventReceive) received += port.Input();
    });
  }

  // The number of the SerialError `operation` throws; 0 when it throws none.
  static int NumberOf(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const terminal::SerialError& error) {
      return error.number();
    }
    return 0;
  }

  std::unique_ptr<Rig> rig = GetParam().make();
  terminal::SerialPort& port = rig->port();
  std::vector<int> events;
  std::string received;
};

TEST_P(SerialPortContractTest, StartsClosedOnPortOneWithTheInitialSettings) {
  EXPECT_EQ(port.CommPort(), 1);
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(port.Settings(), "9600,N,8,1");
  EXPECT_EQ(port.CommEvent(), 0);
  EXPECT_EQ(port.LossDescription(), "");
}

TEST_P(SerialPortContractTest, WhileClosedOnlyTheLineItselfIsRefused) {
  EXPECT_EQ(NumberOf([&] { port.Input(); }), terminal::kPortNotOpen);
  EXPECT_EQ(NumberOf([&] { port.InputBeforeClose(); }), terminal::kPortNotOpen);
  EXPECT_EQ(NumberOf([&] { port.Output("x"); }), terminal::kPortNotOpen);
  EXPECT_EQ(NumberOf([&] { port.SetPortOpen(false); }), 0);
  EXPECT_EQ(NumberOf([&] { port.SetCommPort(0); }), terminal::kInvalidPortNumber);
  EXPECT_EQ(NumberOf([&] { port.SetCommPort(terminal::kPortCount + 1); }), terminal::kInvalidPortNumber);
  EXPECT_EQ(port.CommPort(), 1);
  EXPECT_EQ(NumberOf([&] { port.SetCommPort(terminal::kPortCount); }), 0);
  EXPECT_EQ(port.CommPort(), terminal::kPortCount);
  EXPECT_EQ(NumberOf([&] { port.SetSettings(" 19200 , e ,7,2"); }), 0);
  EXPECT_EQ(port.Settings(), " 19200 , e ,7,2");  // as written, not as understood
}

TEST_P(SerialPortContractTest, WhileOpenThePortAndSettingsAreFixed) {
  port.SetPortOpen(true);
  EXPECT_EQ(NumberOf([&] { port.SetPortOpen(true); }), terminal::kPortAlreadyOpen);
  EXPECT_EQ(NumberOf([&] { port.SetCommPort(9); }), terminal::kInvalidPortNumber);  // the number is checked first
  EXPECT_EQ(NumberOf([&] { port.SetCommPort(2); }), terminal::kPortAlreadyOpen);
  EXPECT_EQ(NumberOf([&] { port.SetSettings("300,N,8,1"); }), terminal::kPortAlreadyOpen);
  EXPECT_EQ(NumberOf([&] { port.Output(""); }), 0);
  EXPECT_EQ(port.Input(), "");
  EXPECT_TRUE(port.PortOpen());
  EXPECT_EQ(port.CommPort(), 1);
  EXPECT_EQ(port.Settings(), "9600,N,8,1");
  port.SetPortOpen(false);
  EXPECT_FALSE(port.PortOpen());
}

// The last two read as settings, but this system would run 8 data bits and
// 1 stop bit instead: both sides refuse them by the same rule.
TEST_P(SerialPortContractTest, AnOpenThatFailsLeavesThePortClosedAndSaysWhy) {
  const struct {
    int port;
    const char* settings;
    int number;
  } cases[] = {
      {2, "9600,N,8,1", terminal::kNoDevice},        {3, "9600,N,8,1", terminal::kPortNotAvailable},
      {1, "9600,Q,8,1", terminal::kInvalidSettings}, {1, "garbage", terminal::kInvalidSettings},
      {1, "9600,N,4,1", terminal::kInvalidSettings}, {1, "9600,N,8,1.5", terminal::kInvalidSettings},
  };
  for (const auto& c : cases) {
    port.SetCommPort(c.port);
    port.SetSettings(c.settings);
    EXPECT_EQ(NumberOf([&] { port.SetPortOpen(true); }), c.number) << c.port << " " << c.settings;
    EXPECT_FALSE(port.PortOpen());
    port.SetPortOpen(false);  // so that one wrong row does not hide the next
  }
  port.SetCommPort(1);
  port.SetSettings("9600,N,8,1");
  EXPECT_EQ(NumberOf([&] { port.SetPortOpen(true); }), 0);
}

TEST_P(SerialPortContractTest, ReceivedBytesRaiseOnCommWithCodeTwoAndComeOutOfInputOnce) {
  port.SetPortOpen(true);
  const std::string bytes = "A\r\n\x00\xFF"s;
  rig->deviceSends(bytes);
  EXPECT_TRUE(rig->waitFor([&] { return received.size() >= bytes.size(); }));
  EXPECT_EQ(received, bytes);
  EXPECT_THAT(events, testing::Each(terminal::kEventReceive));
  EXPECT_EQ(port.Input(), "");
}

TEST_P(SerialPortContractTest, OutputReachesTheDevice) {
  port.SetPortOpen(true);
  port.Output("out\x00\xFF"s);
  EXPECT_EQ(rig->deviceReceived(5), "out\x00\xFF"s);
}

TEST_P(SerialPortContractTest, ALostLineIsClosedFirstThenReportedOnce) {
  port.SetPortOpen(true);
  bool openWhenRaised = true;
  port.SetOnComm([&] {
    events.push_back(port.CommEvent());
    openWhenRaised = port.PortOpen();
  });
  rig->deviceGoesAway();
  EXPECT_TRUE(rig->waitFor([&] { return !events.empty(); }));
  // A hung-up device keeps reporting errors until it is closed; none of the
  // later ones may be a second loss.
  EXPECT_FALSE(rig->comesLate([&] { return events.size() > 1; }));
  EXPECT_EQ(events, std::vector<int>{terminal::kEventLineLost});
  EXPECT_FALSE(openWhenRaised);
  EXPECT_FALSE(port.PortOpen());
  EXPECT_NE(port.LossDescription(), "");
}

TEST_P(SerialPortContractTest, AReopenForgetsTheLoss) {
  port.SetPortOpen(true);
  rig->deviceGoesAway();
  ASSERT_TRUE(rig->waitFor([&] { return !events.empty(); }));
  ASSERT_NE(port.LossDescription(), "");
  port.SetCommPort(4);  // another device: the lost one cannot come back
  port.SetPortOpen(true);
  EXPECT_EQ(port.LossDescription(), "");
}

INSTANTIATE_TEST_SUITE_P(
    SerialPort, SerialPortContractTest,
    testing::Values(Implementation{"DevicePort", [] { return std::unique_ptr<Rig>(std::make_unique<DeviceRig>()); }},
                    Implementation{"FakePort", [] { return std::unique_ptr<Rig>(std::make_unique<FakeRig>()); }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace serial
