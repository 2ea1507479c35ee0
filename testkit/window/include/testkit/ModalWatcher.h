// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

namespace testkit {

struct SeenMessage {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  int buttons;
};

// Watches for modal message boxes while it lives: records each one and
// answers it with OK, or Yes where a box asks a question (the file dialog's
// "replace?"), so code that shows a box can run to completion in a test; a box
// with neither is closed with Escape. `whileShown` runs before the box is
// answered.
class ModalWatcher {
 public:
  explicit ModalWatcher(std::function<void()> whileShown = {}) : whileShown_(std::move(whileShown)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }

  const std::vector<SeenMessage>& seen() const { return seen_; }

 private:
  void poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    seen_.push_back({box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size())});
    if (whileShown_) whileShown_();
    QAbstractButton* answer = box->button(QMessageBox::Ok);
    if (answer == nullptr) answer = box->button(QMessageBox::Yes);
    if (answer != nullptr) return answer->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
  }

  QTimer timer_;
  std::vector<SeenMessage> seen_;
  std::function<void()> whileShown_;
};

}  // namespace testkit
