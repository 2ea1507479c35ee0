// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <functional>
#include <utility>

namespace testkit {

// Answers the save dialog with a path (or cancels it when empty) as soon as
// it is shown, and records its title; runs `whileShown` first.
class SaveDialogAnswer {
 public:
  explicit SaveDialogAnswer(QString path, std::function<void()> whileShown = {})
      : path_(std::move(path)), whileShown_(std::move(whileShown)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      if (busy_) return;  // whileShown runs the event loop, and this timer with it
      busy_ = true;
      title_ = dialog->windowTitle();
      if (auto once = std::exchange(whileShown_, {})) once();
      busy_ = false;
      if (path_.isEmpty()) return dialog->reject();
      // Typed in as a user would, the whole path, and confirmed with no event
      // loop in between: the dialog lists its folder in the event loop, and
      // that may reset what selectFile() chose (Qt 6.11 keeps the folder and
      // drops the name), and with it what accept() takes.
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setText(path_);
      } else {
        dialog->selectFile(path_);  // a dialog of the platform's, which has no line edit of ours
      }
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which checks the path
    });
    timer_.start();
  }
  const QString& title() const { return title_; }

 private:
  QString path_;
  std::function<void()> whileShown_;
  bool busy_ = false;
  QTimer timer_;
  QString title_;
};

}  // namespace testkit
