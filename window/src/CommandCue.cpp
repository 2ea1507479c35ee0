// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandCue.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <utility>

namespace window {
namespace {

constexpr std::chrono::milliseconds kReadMenuItem{250};

}  // namespace

CommandCue::CommandCue(QWidget* window)
    : QObject(window),
      wait_([this](std::function<void()> done) { QTimer::singleShot(kReadMenuItem, this, std::move(done)); }) {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != described_) forgetNews();
  });
}

// The news becomes the description at once: when Qt gives the focus back
// as the menus close, a screen reader reads the control (and its
// description) some time later. When Qt does not (a command on the menu bar
// itself), the cue's focus event makes it read the control. That event
// waits: a screen reader skips the focus event of the menu item (and so the
// new caption of Connect) when a focus event of another object is queued
// behind it. A command that opened a message box has run when the box is
// gone, and the box's own ending gave the focus back; a cue that comes while
// a box or a menu is open leaves it alone.
void CommandCue::commandRan(const QString& news) {
  forgetNews();
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr || !QAccessible::isActive()) return;
  if (!news.isEmpty()) {
    described_ = focused;
    ownDescription_ = focused->accessibleDescription();
    focused->setAccessibleDescription(news);
  }
  wait_([focused = QPointer<QWidget>(focused)] {
    if (focused == nullptr || !focused->hasFocus()) return;
    if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return;
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  });
}

void CommandCue::forgetNews() {
  if (described_ != nullptr) described_->setAccessibleDescription(ownDescription_);
  described_ = nullptr;
}

}  // namespace window
