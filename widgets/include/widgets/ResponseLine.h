// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "bytes/ByteLog.h"
#include "line/LineEngine.h"
#include "line/ReceivedText.h"
#include "pacing/SpeechBudget.h"
#include "widgets/FramePacer.h"
#include "widgets/LineWidget.h"

namespace widgets {
class Notice;
}

namespace widgets {

// The read-only line of the received bytes, right-aligned: it shows a byte
// log rendered in the ASCII or hex view and keeps no text of its own (see
// line::ReceivedText). There is no length limit, and while bytes keep
// arriving closer than FramePacer::kQuiet it paints at most once per
// kStreamFrame. Its context menu copies the
// selection or the whole text and asks for the bytes to be saved.
//
// Where the caret goes when bytes arrive is not its business: it stays where
// it is until told (the controller puts it at the end after every receive).
class ResponseLine : public LineWidget {
  Q_OBJECT

 public:
  // The line paints at most once in this time. A stream is not read
  // character by character, and each paint of a streaming line (the receive
  // behind it, the paint and the pixels sent to the server) costs CPU in
  // proportion to the paints a second (docs/PERFORMANCE.md). At 100 ms that
  // is at most 10 paints a second for a flood; a change after a quiet spell still
  // paints at once, and any other FramePacer::kQuiet after it.
  static constexpr std::chrono::milliseconds kStreamFrame{100};

  explicit ResponseLine(QWidget* parent = nullptr, FramePacer::Clock clock = pacing::Pacer::SteadyClock());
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

  FramePacer::Clock clock_;
  pacing::SpeechBudget speech_;
  std::unique_ptr<Notice> notice_;  // what came, spoken while the line has the focus
  line::ReceivedText text_;
  line::LineEngine engine_{line::TextRef(text_), line::Align::Right};
  std::size_t told_ = 0;        // the length as of the last showBytes or bytesChanged
  std::size_t generation_ = 0;  // counts showBytes and the logs found shorter: receiving only appends
};

}  // namespace widgets
