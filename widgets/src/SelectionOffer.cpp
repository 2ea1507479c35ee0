// SPDX-License-Identifier: GPL-3.0-or-later
#include "SelectionOffer.h"

#include <QStringList>

namespace widgets {
namespace {

const QString kText = QStringLiteral("text/plain");

}  // namespace

QStringList SelectionOffer::formats() const { return {kText}; }

bool SelectionOffer::hasFormat(const QString& mimeType) const { return mimeType == kText; }

// QMimeData turns the bytes into a QString where that is what is asked for.
QVariant SelectionOffer::retrieveData(const QString& mimeType, QMetaType) const {
  return mimeType == kText ? QVariant(render_()) : QVariant();
}

}  // namespace widgets
