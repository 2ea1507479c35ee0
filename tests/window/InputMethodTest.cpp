// SPDX-License-Identifier: GPL-3.0-or-later
// The output line with an input method composing in it: a change of the
// line that is not the user's typing ends the composition in the input
// method too, so that what was cleared cannot come back and be sent. The
// input method is a recording one that Qt loads as it loads a real one; Qt
// loads input methods on xcb only, so these run under the test run's Xvfb
// (the xvfb label).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QtPlugin>
#include <functional>
#include <string>

#include "RecordingInputMethod.h"
#include "testkit/WindowOnFakePort.h"
#include "widgets/OutputLine.h"
#include "window/QtMainWindow.h"

Q_IMPORT_PLUGIN(RecordingInputMethodPlugin)

namespace {

using window::RecordingInputMethod;

class InputMethodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(method(), nullptr) << "Qt did not load the recording input method; the platform is "
                                 << QGuiApplication::platformName().toStdString();
    ASSERT_TRUE(wired.showActive());
    ASSERT_EQ(QApplication::focusWidget(), line());
  }

 public:
  static RecordingInputMethod* method() { return RecordingInputMethod::instance(); }
  widgets::OutputLine* line() { return frmMain.outputLine(); }

  testkit::WindowOnFakePort wired;
  testkit::FakePort& port = wired.port;
  window::QtMainWindow& frmMain = wired.frmMain;
};

// The probe's story: a composition showing, the line cleared, then the focus
// to Send and Send: the device received the composition. Each change below
// leaves the line without it, in the input method as on the screen, and
// Send writes only what the change left.
TEST_F(InputMethodTest, AChangeOfTheLineEndsTheCompositionSoNothingClearedIsSent) {
  const struct {
    const char* name;
    std::function<void(InputMethodTest&)> change;
    std::string sent;
  } cases[] = {
      {"Clear", [](InputMethodTest& t) { t.frmMain.clearButton(terminal::kClearOutput)->click(); }, ""},
      {"the controller's rewrite", [](InputMethodTest& t) { t.line()->setLatin1Text("ok"); }, "ok"},
      {"an insert", [](InputMethodTest& t) { t.line()->insert(QStringLiteral("in")); }, "xin"},
      {"undo", [](InputMethodTest& t) { t.line()->undo(); }, ""},
  };
  for (const auto& c : cases) {
    frmMain.clearButton(terminal::kClearOutput)->click();
    line()->setFocus();
    QTest::keyClicks(line(), QStringLiteral("x"));
    method()->compose(QStringLiteral("STALE"));
    ASSERT_EQ(line()->engine().Preedit(), U"STALE") << c.name;
    c.change(*this);
    EXPECT_TRUE(line()->engine().Preedit().empty()) << c.name;
    EXPECT_TRUE(method()->composition().isEmpty()) << c.name << ": the input method still holds it";

    port.written.clear();
    frmMain.sendButton()->setFocus();
    frmMain.sendButton()->click();
    EXPECT_EQ(port.written, std::vector<std::string>({c.sent})) << c.name;
  }
}

// The composition the user was making is not lost on the way out: leaving
// the line commits it, and Send writes it.
TEST_F(InputMethodTest, LeavingTheLineCommitsTheComposition) {
  method()->compose(QStringLiteral("kept"));
  frmMain.sendButton()->setFocus();
  frmMain.sendButton()->click();
  EXPECT_EQ(port.written, std::vector<std::string>({"kept"}));
  EXPECT_EQ(method()->resets(), 0);
}

}  // namespace

// As the other tests' main, and the input method named first.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_IM_MODULE", RecordingInputMethod::kKey);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
