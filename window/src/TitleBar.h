// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace window {

// The title bar the window draws itself where the platform would otherwise
// have Qt draw one with minimize and maximize buttons: the title, and a close
// button. Dragging it moves the window, as the compositor's own would.
class TitleBar : public QWidget {
 public:
  TitleBar(const QString& title, QWidget* parent);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QLabel* title_;
  QToolButton* close_;
};

}  // namespace window
