// SPDX-License-Identifier: GPL-3.0-or-later
// The control for what Orca says of Corvane: the same two labelled lines and
// a button, made of stock Qt widgets. What Orca says of these is Qt's and
// Orca's doing; Corvane is to say at least as much. An argument, if given, is
// the text the response line holds.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Control"));
  auto* layout = new QGridLayout(&window);
  auto* output = new QLineEdit(&window);
  auto* response = new QLineEdit(&window);
  response->setReadOnly(true);
  if (argc > 1) response->setText(QString::fromLocal8Bit(argv[1]));
  auto* outputLabel = new QLabel(QStringLiteral("Output:"), &window);
  auto* responseLabel = new QLabel(QStringLiteral("Response:"), &window);
  outputLabel->setBuddy(output);
  responseLabel->setBuddy(response);
  layout->addWidget(outputLabel, 0, 0);
  layout->addWidget(output, 0, 1);
  layout->addWidget(new QPushButton(QStringLiteral("Send"), &window), 0, 2);
  layout->addWidget(responseLabel, 1, 0);
  layout->addWidget(response, 1, 1);
  window.show();
  return QApplication::exec();
}
