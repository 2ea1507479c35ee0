// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QFileDialog>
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
      // Chosen before whileShown: the dialog resets its file name while it
      // lists the folder in the event loop that whileShown may run.
      if (!path_.isEmpty()) dialog->selectFile(path_);
      if (auto once = std::exchange(whileShown_, {})) once();
      busy_ = false;
      if (path_.isEmpty()) return dialog->reject();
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
