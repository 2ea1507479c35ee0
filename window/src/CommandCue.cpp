// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandCue.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <mutex>

namespace window {
namespace {

constexpr char kDescribedByToolTip[] = "corvane.describedByToolTip";
constexpr std::chrono::milliseconds kReadMenuItem{250};

// The keys that choose an item as Qt's own items name them: its shortcut, or
// Alt with its access key.
QString Accelerator(const QAction& action) {
  const QKeySequence keys = action.shortcut().isEmpty() ? QKeySequence::mnemonic(action.text()) : action.shortcut();
  return keys.toString(QKeySequence::NativeText);
}

// A menu item as Qt's own (which Qt does not export to build on) shows it,
// with the tooltip as its description.
class ToolTipMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  ToolTipMenuItem(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

  bool isValid() const override { return menu_ != nullptr && action_ != nullptr; }
  QObject* object() const override { return action_; }
  QWindow* window() const override { return menu_ != nullptr ? menu_->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text type) const override {
    if (!isValid()) return {};
    switch (type) {
      case QAccessible::Name: return QString(action_->text()).remove(QLatin1Char('&'));
      case QAccessible::Description: return action_->toolTip();
      case QAccessible::Accelerator: return Accelerator(*action_);
      default: return {};
    }
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = menu_->actionGeometry(action_);
    return QRect(menu_->mapToGlobal(local.topLeft()), local.size());
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) return state;
    state.invisible = !menu_->isVisible() || !action_->isVisible();
    state.focused = menu_->activeAction() == action_;
    state.focusable = true;
    state.disabled = !action_->isEnabled();
    state.checkable = action_->isCheckable();
    state.checked = action_->isChecked();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid() && action_->isEnabled()) action_->activate(QAction::Trigger);
  }
  // None, as Qt's own items answer: the AT-SPI bridge then gives the
  // accelerator as the action's key binding.
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
};

QAccessibleInterface* MenuItemFactory(const QString& className, QObject* object) {
  auto* action = qobject_cast<QAction*>(object);
  if (className != QLatin1String("QAction") || action == nullptr || !action->property(kDescribedByToolTip).toBool()) {
    return nullptr;
  }
  for (QObject* holder : action->associatedObjects()) {
    if (auto* menu = qobject_cast<QMenu*>(holder)) return new ToolTipMenuItem(menu, action);
  }
  return nullptr;
}

}  // namespace

CommandCue::CommandCue(QWidget* window) : QObject(window) {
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
  QTimer::singleShot(kReadMenuItem, this, [focused = QPointer<QWidget>(focused)] {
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

void DescribeByToolTip(QAction& action) {
  static std::once_flag once;
  std::call_once(once, [] { QAccessible::installFactory(MenuItemFactory); });
  action.setProperty(kDescribedByToolTip, true);
}

}  // namespace window
