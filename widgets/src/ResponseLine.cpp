// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ResponseLine.h"

#include <QAccessible>
#include <QMenu>
#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <utility>

#include "Notice.h"

namespace widgets {
namespace {

// A receive longer than this is a flood by itself: a screen reader is told
// only where the caret went.
constexpr std::size_t kAccessibleInsertLimit = 4096;

}  // namespace

// Each paint of a streaming line (the receive behind it, the paint and the
// pixels sent to the server) costs CPU in proportion to the paints a second
// (docs/PERFORMANCE.md): the line is not read character by character.
ResponseLine::ResponseLine(QWidget* parent, pacing::Clock clock)
    : LineWidget(true, parent, pacing::kReceivePaint, clock),
      clock_(std::move(clock)),
      notice_(std::make_unique<Notice>(*this)) {
  attach(engine_);
}

ResponseLine::~ResponseLine() = default;

void ResponseLine::showBytes(const bytes::ByteLog& bytes, notation::View view) {
  text_ = line::ReceivedText(bytes, view);
  ++generation_;
  engine_.Reset();
  told_ = engine_.Length();
  changed();
}

void ResponseLine::bytesChanged() {
  const std::size_t before = told_;
  const line::Scroll scroll = engine_.Scrolled();
  text_.Changed();
  engine_.TextChanged();
  const std::size_t after = told_ = engine_.Length();
  if (after < before) ++generation_;
  if (after > before) tellReceived(before, after);
  // Bytes added past the end of a view they leave in place show nothing new:
  // a paint would show the view as it was.
  if (after > before && engine_.Scrolled() == scroll && engine_.VisibleEnd() <= before) return;
  changed();
}

// A screen reader reads a read-only text when asked, and does not speak what
// is inserted into it: while the line has the focus, a notification tells as
// much of what came as can be heard (see SpeechBudget), the newest part,
// ending at the caret; the text's own events tell that part as the insert.
// The caret's move to the end after a receive is never told: a screen reader
// reads the character at a caret that moved after a caret key (at the end,
// none: "blank"), which would be heard for every receive of a stream.
void ResponseLine::tellReceived(std::size_t before, std::size_t after) {
  keepCaretUntoldAt(after);
  const std::optional<std::size_t> spoken = speech_.take(after - before, clock_());
  if (!spoken || *spoken == 0 || after - before > kAccessibleInsertLimit || !QAccessible::isActive()) return;
  const std::size_t from = after - *spoken;
  const QString text = textIn(from, after);
  QAccessibleTextInsertEvent event(this, static_cast<int>(std::min<std::size_t>(from, INT_MAX)), text);
  QAccessible::updateAccessibility(&event);
  if (hasFocus()) notice_->tell(text);
}

std::string ResponseLine::text() const { return text_.Render(0, text_.size()); }

std::string ResponseLine::selectedText() const {
  return text_.Render(engine_.SelectionStart(), engine_.SelectionEnd());
}

void ResponseLine::copyAll() { copyRange(0, text_.size()); }

QString ResponseLine::textIn(std::size_t from, std::size_t to) const {
  const std::string text = text_.Render(from, to);
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The text goes on the clipboard as bytes (it is ASCII, so UTF-8 already):
// a QString would hold it twice over in UTF-16, 580 MB for a copy of 100 MB
// of random bytes in the ASCII view. Rendered once, straight into the buffer
// the clipboard keeps.
QByteArray ResponseLine::textFor(std::size_t from, std::size_t to) const {
  to = std::min(to, text_.size());
  QByteArray text(static_cast<qsizetype>(to - std::min(from, to)), Qt::Uninitialized);
  text_.Write(from, to, text.data());
  return text;
}

QMenu* ResponseLine::createContextMenu() {
  auto* menu = new QMenu(this);
  addCopyAction(*menu);
  menu->addAction(QStringLiteral("Copy All &Received"), this, [this] { copyAll(); })->setEnabled(length() > 0);
  addSelectAllAction(*menu);
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Save Received Bytes..."), this, [this] { emit saveRequested(); });
  return menu;
}

}  // namespace widgets
