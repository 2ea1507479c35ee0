// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

class QWidget;

namespace window {

// After a menu command a screen reader still believes the menu item has the
// focus: it announces nothing of the window and echoes no typed character
// until the focus moves again, as Qt gives the focus back to the control
// without a word. A cue tells it, once the menus have closed, that the
// focused control has the focus, and what the command changed (what the
// controller said it changed) as that control's description, which a screen
// reader speaks with the control; the description goes when the focus moves
// on.
class CommandCue : public QObject {
  Q_OBJECT

 public:
  // Starts the wait before the cue's focus event; the wait ends by calling
  // `done`, at most once.
  using Wait = std::function<void(std::function<void()> done)>;

  explicit CommandCue(QWidget* window);

  // In place of the wait a screen reader needs (see commandRan), on the
  // event loop's clock: for tests, which end it when they choose.
  void setWait(Wait wait) { wait_ = std::move(wait); }

  // A command has run; `news` (maybe empty) is what it changed.
  void commandRan(const QString& news);

 private:
  void forgetNews();

  Wait wait_;
  QPointer<QWidget> described_;  // the control whose description is the news
  QString ownDescription_;       // its description before
};

}  // namespace window
