// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <functional>

namespace widgets {

// Text on a clipboard that is rendered only when a program asks for it, not
// when it is offered: a selection changed key by key is offered once, and a
// selection of hundreds of megabytes costs nothing until it is pasted. The
// render gives the text as UTF-8 (an empty text when there is none); it must
// not throw.
class SelectionOffer : public QMimeData {
  Q_OBJECT

 public:
  explicit SelectionOffer(std::function<QByteArray()> render) : render_(std::move(render)) {}

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  std::function<QByteArray()> render_;
};

}  // namespace widgets
