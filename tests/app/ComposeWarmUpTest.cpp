// SPDX-License-Identifier: GPL-3.0-or-later
// The compose table Qt's compose input context reads for the first key
// press: the program has it read once the focus reaches a line, before any
// key, so that the first key typed does not wait for it. Qt loads input
// methods on xcb only, so this runs under the test run's Xvfb (the xvfb
// label). Qt's own debug lines for the context tell when it read the table.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/Application.h"

namespace {

QStringList& Logged() {
  static QStringList logged;
  return logged;
}

void Record(QtMsgType, const QMessageLogContext& context, const QString& message) {
  if (context.category != nullptr && qstrcmp(context.category, "qt.xkb.compose") == 0) Logged() << message;
}

bool TableRead() { return Logged().filter(QStringLiteral("detected locale")).size() == 1; }

// Runs the event loop until a zero timer started now has fired: the warm-up
// a change of focus asked for, a zero timer started before it, has run by
// then, if it was asked for.
bool RanWhatTheFocusQueued() {
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  return QTest::qWaitFor([&ran] { return ran; }, 2000);
}

TEST(ComposeWarmUpTest, TheTableIsReadWhenALineFirstGetsTheFocusWithNoKeyTyped) {
  qunsetenv("QT_IM_MODULE");  // Qt's default under X11: the compose context
  qInstallMessageHandler(Record);
  QLoggingCategory::setFilterRules(QStringLiteral("qt.xkb.compose.debug=true"));
  int argc = 1;
  char name[] = "compose_warm_up_test";
  char* argv[] = {name, nullptr};
  const auto application = app::Application::Start(argc, argv);
  ASSERT_NE(application, nullptr);
  ASSERT_FALSE(Logged().filter(QStringLiteral("using xkb compose input context")).isEmpty())
      << "Qt did not load its compose input context; the platform is " << QGuiApplication::platformName().toStdString();

  // A window whose focus starts on a button: nothing that takes typing.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* button = new QPushButton(QStringLiteral("Send"), &window);
  auto* line = new QLineEdit(&window);
  layout->addWidget(button);
  layout->addWidget(line);
  button->setFocus();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(RanWhatTheFocusQueued());
  EXPECT_FALSE(TableRead()) << "read before anything that takes typing had the focus";

  line->setFocus();
  EXPECT_TRUE(QTest::qWaitFor(TableRead, 2000)) << Logged().join(QLatin1Char('\n')).toStdString();

  // Once: the focus back on the line later reads nothing again.
  button->setFocus();
  line->setFocus();
  ASSERT_TRUE(RanWhatTheFocusQueued());
  EXPECT_TRUE(TableRead());
  qInstallMessageHandler(nullptr);
}

}  // namespace
