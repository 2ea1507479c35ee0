// SPDX-License-Identifier: GPL-3.0-or-later
// A copy that runs out of memory, in the real window: an allocation fails on
// purpose (this program's operator new, in FailingAllocation.cpp, throws once
// when told to), and the user is told in a box while the clipboard and the
// bytes stay as they were.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <memory>

#include "FailingAllocation.h"
#include "bytes/ByteLog.h"
#include "terminal/AppTitle.h"
#include "testkit/ModalWatcher.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"
#include "window/QtMainWindow.h"

namespace {

QString Clipboard() { return QGuiApplication::clipboard()->text(); }

class CopyFailureTest : public testing::Test {
 protected:
  void SetUp() override {
    frmMain_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frmMain_));
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
  }
  // Runs `copy` with the next allocation failing, and returns the boxes shown.
  std::vector<testkit::SeenMessage> FailingCopy(const std::function<void()>& copy) {
    testkit::ModalWatcher watcher;
    FailNextLargeAllocation(true);
    copy();
    FailNextLargeAllocation(false);
    return watcher.seen();
  }

  bytes::ByteLog log_;  // outlives the window
  window::QtMainWindow frmMain_;
};

TEST_F(CopyFailureTest, CopyAllReceivedWithoutMemoryTellsTheUserAndKeepsEverything) {
  log_.append(std::string(100000, '\r'));
  frmMain_.ShowReceived(log_, notation::View::Ascii);
  widgets::ResponseLine& line = *frmMain_.responseLine();
  std::unique_ptr<QMenu> menu(line.createContextMenu());
  const auto seen = FailingCopy([&] { menu->actions()[1]->trigger(); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, QString::fromLatin1(terminal::kAppTitle));
  EXPECT_TRUE(seen[0].text.contains(QStringLiteral("not enough memory"))) << seen[0].text.toStdString();
  EXPECT_EQ(Clipboard(), QStringLiteral("stale"));
  EXPECT_EQ(log_.size(), 100000u);
  EXPECT_EQ(line.length(), 200000u);

  EXPECT_TRUE(FailingCopy([] {}).empty());  // nothing failing, nothing shown
  menu->actions()[1]->trigger();
  EXPECT_EQ(Clipboard().size(), 200000);
}

TEST_F(CopyFailureTest, CopyOfTheTypedSelectionWithoutMemoryTellsTheUserAndKeepsEverything) {
  widgets::OutputLine& line = *frmMain_.outputLine();
  line.setText(std::u32string(50000, U'x'));
  line.selectAll();
  const auto seen = FailingCopy([&] { line.copy(); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, QString::fromLatin1(terminal::kAppTitle));
  EXPECT_EQ(Clipboard(), QStringLiteral("stale"));
  EXPECT_EQ(line.text(), std::u32string(50000, U'x'));
}

}  // namespace
