// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FramePacer.h"

#include <QWidget>

namespace window {
namespace {

// One screen frame: however many changes arrive within it, it paints once.
constexpr qint64 kFrameMs = 16;

}  // namespace

FramePacer::FramePacer(QWidget& widget) : widget_(widget) {
  frameTimer_.setSingleShot(true);
  QObject::connect(&frameTimer_, &QTimer::timeout, &widget_, [this] { widget_.update(); });
}

void FramePacer::request() {
  if (frameTimer_.isActive()) return;
  const qint64 sincePaint = sincePaint_.isValid() ? sincePaint_.elapsed() : kFrameMs;
  if (sincePaint >= kFrameMs) {
    widget_.update();
  } else {
    frameTimer_.start(static_cast<int>(kFrameMs - sincePaint));
  }
}

}  // namespace window
