// SPDX-License-Identifier: GPL-3.0-or-later
#include "TitleBar.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWindow>

namespace window {

TitleBar::TitleBar(const QString& title, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title, this)), close_(new QToolButton(this)) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Mid);
  close_->setText(QStringLiteral("\u2715"));
  close_->setAccessibleName(QStringLiteral("Close"));
  close_->setToolTip(QStringLiteral("Close"));
  close_->setAutoRaise(true);
  // Clicking or tabbing never moves keyboard focus to the button, so it stays with the window's
  // content.
  close_->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 2, 2, 2);
  // Stretch 1 gives the title all spare width, which keeps the button at the far end.
  layout->addWidget(title_, 1);
  layout->addWidget(close_);
  connect(close_, &QToolButton::clicked, parent, &QWidget::close);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
  // windowHandle() is null until the top-level widget has a native window. The window system then
  // carries out the move, so no mouse tracking is needed here.
  if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
    window()->windowHandle()->startSystemMove();
  }
  QWidget::mousePressEvent(event);
}

}  // namespace window
