// The real window on the offscreen platform, with the controller behind it
// and a scriptable port.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "terminal/TerminalController.h"
#include "tests/support/ModalWatcher.h"
#include "tests/terminal/FakePort.h"
#include "window/MenuTree.h"
#include "window/OutputLine.h"
#include "window/QtMainWindow.h"
#include "window/ResponseLine.h"

namespace {

using terminal::testing::FakePort;
using window::MenuGroup;

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    frmMain.setEventHandler([this](const window::WindowEvent& e) { controller.handle(e); });
  }
  void start(std::set<int> available) {
    port.available = std::move(available);
    frmMain.load();
  }
  QMenu* submenu(QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions()) {
      if (a->menu() && a->text() == title) return a->menu();
    }
    return nullptr;
  }
  QMenu* topMenu(const QString& title) {
    for (QAction* a : frmMain.menuBar()->actions()) {
      if (a->menu() && a->text() == title) return a->menu();
    }
    return nullptr;
  }
  QStringList captions(QMenu* menu) {
    QStringList list;
    for (QAction* a : menu->actions()) list << a->text() + (a->isChecked() ? "*" : "");
    return list;
  }

  FakePort port;
  window::QtMainWindow frmMain;
  terminal::TerminalController controller{frmMain, port};
};

TEST_F(MainWindowTest, MenusHaveTheirCaptionsAndInitialCheckMarks) {
  QStringList bar;
  for (QAction* a : frmMain.menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, QStringList({"&Settings", "&View", "&Connect", "&Help"}));
  EXPECT_EQ(frmMain.connectAction()->menu(), nullptr);  // a command on the bar itself

  QMenu* settings = topMenu("&Settings");
  ASSERT_NE(settings, nullptr);
  QStringList sub;
  for (QAction* a : settings->actions()) sub << a->text();
  EXPECT_EQ(sub, QStringList({"&Port", "&Speed", "&Data Bits", "&Parity", "&Stop Bits"}));

  EXPECT_EQ(captions(submenu(settings, "&Port")), QStringList({"Com &1*", "Com &2", "Com &3", "Com &4"}));
  EXPECT_EQ(captions(submenu(settings, "&Speed")),
            QStringList({"11&0", "&300", "&600", "&1,200", "&2,400", "&9,600*", "14,400", "19,200", "28,800",
                         "3&8,400", "56,000", "128,000", "256,000"}));
  EXPECT_EQ(captions(submenu(settings, "&Data Bits")), QStringList({"&4", "&5", "&6", "&7", "&8*"}));
  EXPECT_EQ(captions(submenu(settings, "&Parity")), QStringList({"&Even", "&Mark", "&None*", "&Odd", "&Space"}));
  EXPECT_EQ(captions(submenu(settings, "&Stop Bits")), QStringList({"&1*", "1.&5", "&2"}));
  EXPECT_EQ(captions(topMenu("&View")), QStringList({"&Ascii*", "&Hex"}));
  EXPECT_EQ(captions(topMenu("&Help")), QStringList({"&Corvane Help", "&About"}));
}

TEST_F(MainWindowTest, StartupShowsTheStatusAndDisablesPortsThatDidNotOpen) {
  start({2});
  EXPECT_FALSE(frmMain.ended());
  EXPECT_EQ(frmMain.statusPanel(1), "Disconnected");
  EXPECT_EQ(frmMain.statusPanel(2), "COM1");
  EXPECT_EQ(frmMain.statusPanel(3), "9600,N,8,1");
  EXPECT_EQ(frmMain.statusPanel(4), "ASCII");
  EXPECT_EQ(frmMain.connectAction()->text(), "&Connect");
  EXPECT_FALSE(frmMain.sendButton()->isEnabled());
  EXPECT_TRUE(frmMain.outputLine()->text().empty());
  for (int n : {1, 3, 4}) EXPECT_FALSE(frmMain.menuAction(MenuGroup::Com, n)->isEnabled()) << n;
  EXPECT_TRUE(frmMain.menuAction(MenuGroup::Com, 2)->isEnabled());
  EXPECT_TRUE(frmMain.menuAction(MenuGroup::Com, 1)->isChecked());
}

TEST_F(MainWindowTest, NoPortShowsTheMessageAndEndsTheProgram) {
  test_support::ModalWatcher watcher;
  start({});
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].title, "Tarvil");
  EXPECT_EQ(watcher.seen()[0].text, "There are no available comm ports on this computer.");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(watcher.seen()[0].buttons, 1);
  EXPECT_TRUE(frmMain.ended());
  EXPECT_FALSE(frmMain.isVisible());
}

TEST_F(MainWindowTest, HelpItemsShowTheirMessages) {
  start({1});
  test_support::ModalWatcher watcher;
  frmMain.menuAction(MenuGroup::Help, 0)->trigger();
  frmMain.menuAction(MenuGroup::Help, 1)->trigger();
  ASSERT_EQ(watcher.seen().size(), 2u);
  EXPECT_EQ(watcher.seen()[0].text, "Corvane Program -- Help is in readme file.");
  EXPECT_EQ(watcher.seen()[0].title, "Help");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Information);
  EXPECT_EQ(watcher.seen()[1].text, "Corvane Program Version 0.91");
  EXPECT_EQ(watcher.seen()[1].title, "Help About");
  EXPECT_EQ(watcher.seen()[1].icon, QMessageBox::NoIcon);
}

TEST_F(MainWindowTest, AFailureMessageShowsItsTwoLines) {
  start({1});
  port.available.clear();
  port.openFailure = "/dev/pts/7: no such device";
  test_support::ModalWatcher watcher;
  frmMain.connectAction()->trigger();
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].text, "Com1 is not available.\n/dev/pts/7: no such device");
  EXPECT_EQ(watcher.seen()[0].title, "Quillan");
}

TEST_F(MainWindowTest, SettingsItemsMoveTheirCheckMarksAndTheStatus) {
  start({1});
  frmMain.menuAction(MenuGroup::Speed, 7)->trigger();   // "19,200"
  frmMain.menuAction(MenuGroup::Parity, 0)->trigger();  // "&Even"
  EXPECT_TRUE(frmMain.menuAction(MenuGroup::Speed, 7)->isChecked());
  EXPECT_FALSE(frmMain.menuAction(MenuGroup::Speed, 5)->isChecked());
  EXPECT_TRUE(frmMain.menuAction(MenuGroup::Parity, 0)->isChecked());
  EXPECT_FALSE(frmMain.menuAction(MenuGroup::Parity, 2)->isChecked());
  EXPECT_EQ(frmMain.statusPanel(3), "19200,E,8,1");
}

TEST_F(MainWindowTest, AFailedPortSwitchLeavesTheCheckMarkWhereItWas) {
  start({1, 2});
  frmMain.connectAction()->trigger();
  port.available.erase(2);
  test_support::ModalWatcher watcher;
  frmMain.menuAction(MenuGroup::Com, 2)->trigger();
  EXPECT_EQ(watcher.seen().size(), 1u);
  EXPECT_TRUE(frmMain.menuAction(MenuGroup::Com, 1)->isChecked());
  EXPECT_FALSE(frmMain.menuAction(MenuGroup::Com, 2)->isChecked());
  EXPECT_EQ(frmMain.statusPanel(1), "Disconnected");
}

TEST_F(MainWindowTest, TheWindowHasAFixedSizeWithTwoRowsOverTheStatusBar) {
  start({1});
  frmMain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frmMain));
  EXPECT_EQ(frmMain.windowTitle(), "Corvane");
  EXPECT_EQ(frmMain.minimumSize(), frmMain.maximumSize());
  EXPECT_FALSE(frmMain.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(frmMain.windowFlags() & Qt::WindowMinimizeButtonHint);
  const QRect out = frmMain.outputLine()->geometry();
  const QRect send = frmMain.sendButton()->geometry();
  const QRect clear1 = frmMain.clearButton(1)->geometry();
  const QRect response = frmMain.responseLine()->geometry();
  const QRect clear2 = frmMain.clearButton(2)->geometry();
  EXPECT_LT(out.right(), send.left());
  EXPECT_LT(send.right(), clear1.left());
  EXPECT_LT(out.bottom(), response.top());
  EXPECT_EQ(out.left(), response.left());
  EXPECT_EQ(clear1.left(), clear2.left());
  EXPECT_EQ(QApplication::focusWidget(), frmMain.outputLine());
}

}  // namespace
