// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/RangeExtents.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTimer>

#include "LineAccessible.h"
#include "RangeExtentsOnTheBus.h"

namespace widgets {
namespace {

// The bridge's connection to the accessibility bus, and the path its objects
// live under, each at kObjects/<its accessible id>.
const QString kBus = QStringLiteral("a11y");
const QString kObjects = QStringLiteral("/org/a11y/atspi/accessible");
constexpr uint kWindowCoordinates = 1;

QAccessibleInterface* FromPath(const QString& path) {
  if (!path.startsWith(kObjects + u'/')) return nullptr;
  bool ok = false;
  const QAccessible::Id id = QStringView(path).mid(kObjects.size() + 1).toUInt(&ok);
  return ok ? QAccessible::accessibleInterface(id) : nullptr;
}

// The window that window coordinates count from, as the bridge finds it.
QAccessibleInterface* WindowOf(QAccessibleInterface* accessible) {
  QAccessibleInterface* at = accessible;
  while (at != nullptr && at->role() != QAccessible::Window) at = at->parent();
  return at;
}

class Answer : public QDBusVirtualObject {
 public:
  // A child of the bridge's objects, so that it lives as long and in the
  // same thread, where the bridge's calls are made.
  explicit Answer(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge_(bridge) {}

  QString introspect(const QString& path) const override { return bridge_->introspect(path); }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.type() == QDBusMessage::MethodCallMessage && message.member() == QLatin1String("GetRangeExtents") &&
        message.interface() == QLatin1String("org.a11y.atspi.Text") && message.signature() == QLatin1String("iiu")) {
      if (const std::optional<QVariantList> reply = RangeExtents(FromPath(message.path()), message.arguments())) {
        return connection.send(message.createReply(*reply));
      }
    }
    return bridge_->handleMessage(message, connection);
  }

 private:
  QDBusVirtualObject* const bridge_;
};

// Puts an Answer in front of the bridge's objects once it has registered
// them; nothing when it has not, or already done.
void StandInFront() {
  QDBusConnection bus(kBus);
  QObject* registered = bus.objectRegisteredAt(kObjects);
  auto* bridge = qobject_cast<QDBusVirtualObject*>(registered);
  if (bridge == nullptr || dynamic_cast<Answer*>(registered) != nullptr) return;
  auto* answer = new Answer(bridge);
  bus.unregisterObject(kObjects);
  if (!bus.registerVirtualObject(kObjects, answer, QDBusConnection::SubPath)) {
    bus.registerVirtualObject(kObjects, bridge, QDBusConnection::SubPath);
    delete answer;
  }
}

}  // namespace

std::optional<QVariantList> RangeExtents(QAccessibleInterface* accessible, const QVariantList& arguments) {
  if (accessible == nullptr || accessible->textInterface() == nullptr || arguments.size() != 3) return std::nullopt;
  const int start = arguments[0].toInt();
  int end = arguments[1].toInt();
  if (end == -1) end = accessible->textInterface()->characterCount();
  std::optional<QRect> rect = LineRangeRect(accessible, start, end);
  if (!rect) return std::nullopt;
  if (end <= start) return QVariantList{-1, -1, 0, 0};
  if (arguments[2].toUInt() == kWindowCoordinates) {
    if (QAccessibleInterface* window = WindowOf(accessible)) rect->translate(-window->rect().topLeft());
  }
  return QVariantList{rect->x(), rect->y(), rect->width(), rect->height()};
}

RangeExtentsOnTheBus::RangeExtentsOnTheBus() {
  QAccessible::installActivationObserver(this);
  QTimer::singleShot(0, StandInFront);
}

RangeExtentsOnTheBus::~RangeExtentsOnTheBus() { QAccessible::removeActivationObserver(this); }

// The bridge registers its objects just after it says it is active.
void RangeExtentsOnTheBus::accessibilityActiveChanged(bool active) {
  if (active) QTimer::singleShot(0, StandInFront);
}

}  // namespace widgets
