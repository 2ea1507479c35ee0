// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "bytes/ByteLog.h"
#include "line/LineEngine.h"
#include "line/ReceivedText.h"
#include "pacing/Clock.h"
#include "pacing/SpeechBudget.h"
#include "widgets/LineWidget.h"

namespace widgets {
class Notice;
}

namespace widgets {

// The read-only line of the received bytes, right-aligned: it shows a byte
// log rendered in the ASCII or hex view and keeps no text of its own (see
// line::ReceivedText). There is no length limit. It paints in the frame the
// reader delivers in (pacing::kReceivePaint), so that each delivery of a
// stream is painted at once and a flood that comes faster once a frame. Its
// context menu copies the selection or the whole text and asks for the bytes
// to be saved.
//
// Where the caret goes when bytes arrive is not its business: it stays where
// it is until told (the controller puts it at the end after every receive).
class ResponseLine : public LineWidget {
  Q_OBJECT

 public:
  explicit ResponseLine(QWidget* parent = nullptr, pacing::Clock clock = pacing::SteadyClock());
  ~ResponseLine() override;

  // Shows bytes in a view, ASCII or hex; the caret goes to
  // the end. The log must outlive the line or the next call.
  void showBytes(const bytes::ByteLog& bytes, notation::View view);
  // The log has grown or has been cleared. The caret and the selection stay
  // (clamped to a cleared log). Bytes added out of view ask for no paint.
  // Assistive technology is told of new text, no more of a flood than can be
  // spoken, and not of the caret's move to the end; while the line has the
  // focus, a notification speaks it.
  void bytesChanged();
  // The whole text, rendered now.
  std::string text() const;
  std::string selectedText() const;
  // Puts the whole text on the clipboard, selected or not.
  void copyAll();

  QString textIn(std::size_t from, std::size_t to) const override;
  // "Copy", "Copy All Received", "Select All", and after a separator "Save
  // Received Bytes...", which emits saveRequested.
  QMenu* createContextMenu() override;

 signals:
  void saveRequested();

 protected:
  QByteArray textFor(std::size_t from, std::size_t to) const override;
  std::size_t textGeneration() const override { return generation_; }

 private:
  void tellReceived(std::size_t before, std::size_t after);

  pacing::Clock clock_;
  pacing::SpeechBudget speech_;
  std::unique_ptr<Notice> notice_;  // what came, spoken while the line has the focus
  line::ReceivedText text_;
  line::LineEngine engine_{line::TextRef(text_), line::Align::Right};
  std::size_t told_ = 0;        // the length as of the last showBytes or bytesChanged
  std::size_t generation_ = 0;  // counts showBytes and the logs found shorter: receiving only appends
};

}  // namespace widgets
