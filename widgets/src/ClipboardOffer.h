// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <cstddef>
#include <functional>

namespace widgets {

// What a line puts on the clipboard or the primary selection, as UTF-8 text,
// handed to a paste target without ever stopping the window. Qt 6.4's Wayland
// client writes the whole text into the target's pipe from the window thread
// in one blocking write, so a target that reads slowly, or never, froze the
// window and held back every received byte for as long. Here, on Wayland,
// the text is instead written to that pipe a piece at a time whenever it has
// room, from the event loop; Qt is handed nothing to write and closes its
// end. Elsewhere (X11 sends a long text in increments of its own) the text
// is handed to Qt as it is.
//
// A copy holds its text from the start. A selection's offer holds a range of
// its line's text and renders it only when a program asks: a selection
// changed key by key is offered once, and a selection of hundreds of
// megabytes costs nothing until it is pasted.
class ClipboardOffer : public QMimeData {
  Q_OBJECT

 public:
  // The line behind a selection's offer. `render` gives [from, to) as UTF-8
  // and may throw std::bad_alloc; `generation` counts the changes of the
  // text that may change what a position holds; `renderFailed` hears, once
  // an offer, that a render found too little memory for `characters` and
  // the paste gets nothing. It is told while the paste waits for its answer,
  // so it tells the user later, from the event loop.
  struct Line {
    std::function<QByteArray(std::size_t from, std::size_t to)> render;
    std::function<std::size_t()> generation;
    std::function<void(std::size_t characters)> renderFailed;
  };

  // A copy of `text`.
  explicit ClipboardOffer(QByteArray text);
  // The range [from, to) of `line`'s text as it is now. Once the text has
  // changed under it (see Line::generation), it renders nothing: the range
  // would name other characters.
  ClipboardOffer(Line line, std::size_t from, std::size_t to);

  // While the text has not changed under the offer; a new range then only
  // changes what it renders.
  bool current() const;
  void setRange(std::size_t from, std::size_t to);

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  QByteArray text() const;  // empty when a render fails or the text changed

  QByteArray copied_;
  Line line_;  // no render for a copy
  std::size_t from_ = 0;
  std::size_t to_ = 0;
  std::size_t generation_ = 0;
  mutable bool failureTold_ = false;
  bool onWayland_;
};

}  // namespace widgets
