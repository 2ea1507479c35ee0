// SPDX-License-Identifier: GPL-3.0-or-later
// The rule of when a paced job runs, on times the test gives: what each
// request says, and until when a request that does not run waits.
#include "pacing/Schedule.h"

#include <gtest/gtest.h>

#include <optional>

namespace pacing {
namespace {

using std::chrono::milliseconds;
using Step = Schedule::Step;

constexpr milliseconds kFrame{100};
constexpr milliseconds kQuiet{14};

TEST(ScheduleTest, WithinAFrameARequestWaitsForTheQuietEachRequestStartsAgain) {
  Schedule schedule(kFrame, kQuiet);
  EXPECT_EQ(schedule.request(1000), Step::kRun);  // never run: at once
  schedule.ran(1000);
  EXPECT_EQ(schedule.request(1010), Step::kWait);
  EXPECT_EQ(schedule.deadline(), std::optional<Schedule::Ms>(1024));
  EXPECT_EQ(schedule.request(1020), Step::kWait);
  EXPECT_EQ(schedule.deadline(), std::optional<Schedule::Ms>(1034));
  EXPECT_EQ(schedule.request(1100), Step::kRun);  // the frame is over
  EXPECT_EQ(schedule.deadline(), std::nullopt);
}

// After a wait has run the job, a request within the frame waits for a
// quarter frame past the frame's end, and keeps that wait, for two frames;
// then the quiet wait is back.
TEST(ScheduleTest, AfterAWaitRanTheJobARequestWaitsForTheFrameForTwoFrames) {
  Schedule schedule(kFrame, kQuiet);
  ASSERT_EQ(schedule.request(1000), Step::kRun);
  schedule.ran(1000);
  ASSERT_EQ(schedule.request(1010), Step::kWait);
  schedule.waited(1024);
  schedule.ran(1024);

  EXPECT_EQ(schedule.request(1040), Step::kWait);
  EXPECT_EQ(schedule.deadline(), std::optional<Schedule::Ms>(1024 + 125));
  EXPECT_EQ(schedule.request(1060), Step::kKeepWaiting);
  EXPECT_EQ(schedule.deadline(), std::optional<Schedule::Ms>(1024 + 125));

  schedule.waited(1149);
  schedule.ran(1149);
  EXPECT_EQ(schedule.request(1200), Step::kWait);  // 51 ms after the wait ran: still the frame's
  EXPECT_EQ(schedule.deadline(), std::optional<Schedule::Ms>(1149 + 125));
  EXPECT_EQ(schedule.request(1260), Step::kRun);
  schedule.ran(1260);
  EXPECT_EQ(schedule.request(1350), Step::kWait);  // 201 ms after the last wait: the quiet's again
  EXPECT_EQ(schedule.deadline(), std::optional<Schedule::Ms>(1364));
}

}  // namespace
}  // namespace pacing
