// SPDX-License-Identifier: GPL-3.0-or-later
// A save onto a file that exists, in a real process: the file dialog asks
// whether to replace it. The message watcher of corvane-under-test once
// answered that question with an OK button the box does not have, and the
// program died of the null button (status 139).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RunningProgram.h"
#include "UnderTest.h"
#include "pty/Pty.h"
#include "testkit/TempFolder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

TEST(SaveReplaceTest, AnsweringYesReplacesTheFileAndTheProgramEndsCleanly) {
  // Input ending at once after the save is the window asked to close while
  // the dialog is still open.
  for (const bool endInputAtOnce : {false, true}) {
    SCOPED_TRACE(endInputAtOnce ? "input ends while the dialog is open" : "input ends after the save");
    pty::Pty device;
    const testkit::TempFolder temp{"corvane-replace"};
    const fs::path target = temp.path() / "received.bin";
    std::ofstream(target) << "what was there before";

    RunningProgram corvane(CORVANE_UNDER_TEST, {device.SlavePath()});
    ASSERT_EQ(corvane.readLine(10s), "connected");
    device.WriteAll("new\r\nbytes");
    ASSERT_TRUE(under_test::WaitUntilReceived(corvane, 10));
    corvane.writeLine("save " + target.string());
    if (endInputAtOnce) {
      corvane.closeInput();
    }
    EXPECT_EQ(corvane.readLineStartingWith("message ", 20s),
              "message Save Received Bytes: received.bin already exists.|Do you want to replace it?");
    if (!endInputAtOnce) {
      EXPECT_EQ(under_test::Status(corvane), "status Connected|10");
      corvane.closeInput();
    }
    EXPECT_EQ(corvane.waitForExit(20s), 0);
    EXPECT_EQ(Contents(target), "new\r\nbytes");
  }
}

}  // namespace
