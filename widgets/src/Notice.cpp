// SPDX-License-Identifier: GPL-3.0-or-later
#include "Notice.h"

#include <QAccessibleWidget>
#include <QWidget>

#include "AccessibleFactories.h"

namespace widgets {
namespace {

constexpr char kNotice[] = "corvane.notice";
constexpr char kNews[] = "corvane.news";

// The notice as a notification named by its news. The news is not the
// widget's accessible name: setting that sends a name-change event, which
// Qt 6.4 sends with an object path where a screen reader expects the text.
class NoticeAccessible : public QAccessibleWidget {
 public:
  explicit NoticeAccessible(QWidget* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

  QString text(QAccessible::Text type) const override {
    return type == QAccessible::Name ? widget()->property(kNews).toString() : QString();
  }
};

}  // namespace

QAccessibleInterface* AccessibleNotice(const QString& className, QObject* object) {
  // Asked for the object's own class first, then for each base class in turn.
  auto* widget = qobject_cast<QWidget*>(object);
  const bool notice = widget != nullptr && widget->property(kNotice).toBool();
  return notice && className == QLatin1String(object->metaObject()->className()) ? new NoticeAccessible(widget)
                                                                                 : nullptr;
}

// A notification of its own for every news: a screen reader may keep the
// name it read of one shown before (Orca 48 does), and a notification's name
// changes without an event (see NoticeAccessible).
void Notice::tell(const QString& news) {
  if (notice_ != nullptr) {
    notice_->hide();
    notice_->deleteLater();
  }
  // Made what it is before it joins the window: a bridge makes the
  // accessible object of a widget as soon as the window tells of its new
  // child (Qt 6.11's does), and keeps it.
  auto* notice = new QWidget;
  notice->setProperty(kNotice, true);
  notice->setProperty(kNews, news);
  notice->setGeometry(0, 0, 0, 0);
  notice->setParent(owner_.window());
  notice_ = notice;
  notice_->show();
}

}  // namespace widgets
