// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QApplication>

#include "widgets/Accessibility.h"

// The test main for the widgets and the window, which a screen reader reads
// as the program's application has it read them.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const widgets::Accessibility accessibility;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
