// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

namespace window {

// After a menu command a screen reader still believes the menu item has the
// focus: it announces nothing of the window and echoes no typed character
// until the focus moves again, as Qt gives the focus back to the control
// without a word. A cue tells it, once the menus have closed, that the
// focused control has the focus, and what the command changed (the status a
// setting gave) as that control's description, which a screen reader speaks
// with the control; the description goes when the focus moves on.
class CommandCue : public QObject {
  Q_OBJECT

 public:
  explicit CommandCue(QWidget* window);

  // A command has run; `news` (maybe empty) is what it changed.
  void commandRan(const QString& news);

 private:
  void forgetNews();

  QPointer<QWidget> described_;  // the control whose description is the news
  QString ownDescription_;       // its description before
};

// Gives a menu item the description its tooltip holds, which Qt's menu items
// do not expose to assistive technology. Call before the item is first shown.
void DescribeByToolTip(QAction& action);

}  // namespace window
