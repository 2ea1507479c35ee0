// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ToolTipMenuItem.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include "AccessibleFactories.h"

namespace widgets {
namespace {

// Lets chosen menu actions present their tooltip to assistive technology as their description.
// DescribeByToolTip marks an action with a dynamic property; AccessibleMenuItem, shaped as a
// QAccessible factory, looks for that mark and wraps the action and its menu in a ToolTipMenuItem,
// which reads both live at each query. Qt keeps the interface it has made for an object, so an
// action needs its mark before it is first asked for.
constexpr char kDescribedByToolTip[] = "corvane.describedByToolTip";

// The keys that choose an item as Qt's own items name them: its shortcut, or
// Alt with its access key.
QString Accelerator(const QAction& action) {
  // A shortcut wins over the access key: "&Save" without one gives Alt+S, and a text without an
  // access key gives an empty string.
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
    // The geometry is relative to the menu, but clients expect screen coordinates: an item at (0,
    // 44) in a menu at (300, 200) is reported at (300, 244).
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
    // The cast must come before the conversion to void*: the action interface is the second base,
    // so its address differs from that of the object.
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
  // Guarded pointers, because Qt may hold this object after the menu or the action is destroyed;
  // they then turn null and isValid() fails.
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
};

}  // namespace

// Qt tries the class names from the most derived up, so a subclass of QAction is answered at its
// "QAction" turn. Null leaves the object to other factories.
QAccessibleInterface* AccessibleMenuItem(const QString& className, QObject* object) {
  auto* action = qobject_cast<QAction*>(object);
  if (className != QLatin1String("QAction") || action == nullptr || !action->property(kDescribedByToolTip).toBool()) {
    return nullptr;
  }
  for (QObject* holder : action->associatedObjects()) {
    // An action in several menus is placed in the first one found.
    if (auto* menu = qobject_cast<QMenu*>(holder)) return new ToolTipMenuItem(menu, action);
  }
  return nullptr;
}

void DescribeByToolTip(QAction& action) { action.setProperty(kDescribedByToolTip, true); }

}  // namespace widgets
