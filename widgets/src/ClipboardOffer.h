// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMimeData>
#include <memory>

namespace widgets {

// What a line puts on the clipboard or the primary selection: `content`,
// taken over and handed to a paste target
// without ever stopping the window. Qt 6.4's Wayland client writes the whole
// text into the target's pipe from the window thread in one blocking write,
// so a target that reads slowly, or never, froze the window and held back
// every received byte for as long. Here, on Wayland, the text is instead
// written to that pipe a piece at a time whenever it has room, from the event
// loop; Qt is handed nothing to write and closes its end. Elsewhere (X11
// sends a long text in increments of its own) it is a plain QMimeData.
class ClipboardOffer : public QMimeData {
 public:
  explicit ClipboardOffer(std::unique_ptr<QMimeData> content);

  QStringList formats() const override { return content_->formats(); }
  bool hasFormat(const QString& mimeType) const override { return content_->hasFormat(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  std::unique_ptr<QMimeData> content_;
  bool onWayland_;
};

}  // namespace widgets
