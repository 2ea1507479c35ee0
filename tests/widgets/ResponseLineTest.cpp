// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaintRecorder.h"
#include "PrintableText.h"
#include "widgets/LineLook.h"
#include "widgets/ResponseLine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "notation/notation.h"

namespace widgets {
namespace {

std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

// Counts the style's line-edit frames drawn.
class FrameCountingStyle : public QProxyStyle {
 public:
  mutable int frames = 0;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelLineEdit) ++frames;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

class ResponseLineTest : public testing::Test {
 protected:
  void SetUp() override {
    line_.setFont(widgets::LineFont());
    line_.resize(widgets::kLineWidth, line_.sizeHint().height());
    line_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&line_));
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
  }

  // The line shows the bytes, in the ASCII view unless told otherwise.
  void Show(std::string_view bytes, notation::View view = notation::View::Ascii) {
    log_.clear();
    log_.append(bytes);
    line_.showBytes(log_, view);
  }
  void Append(std::string_view bytes) {
    log_.append(bytes);
    line_.bytesChanged();
  }
  void Clear() {
    log_.clear();
    line_.bytesChanged();
  }

  // Time passes on the line's clock with nothing arriving, long enough for
  // any paint still marked for later to be done.
  void Quiet() {
    QTest::qWait(static_cast<int>(3 * kFrameMs));  // the fallback timer runs on wall time
    now_ += 3 * kFrame;
  }

  // Where the caret stands at pos, once the view has scrolled there.
  QPoint PointAt(std::size_t pos) {
    line_.setCursorPosition(pos);
    return line_.cursorRect().center();
  }

  static constexpr pacing::Duration kFrame = pacing::kReceivePaint.frame;
  static constexpr qint64 kFrameMs = std::chrono::duration_cast<std::chrono::milliseconds>(kFrame).count();
  pacing::Time now_;    // the line's clock, turned by hand
  bytes::ByteLog log_;  // outlives the line
  ResponseLine line_{nullptr, [this] { return now_; }};
};

// Where the caret goes on a receive is the controller's rule: the line keeps
// it where it was put.
TEST_F(ResponseLineTest, ShowAppendAndClearKeepEveryCharacterAndTheCaret) {
  const std::string big = Printable(100000);  // past a line edit's default limit of 32,767
  Show(big);
  EXPECT_EQ(line_.text(), big);
  EXPECT_EQ(line_.cursorPosition(), big.size());

  Append("tail");
  EXPECT_EQ(line_.length(), big.size() + 4);
  EXPECT_EQ(line_.cursorPosition(), big.size());

  line_.setCursorPosition(10);
  Append("more");
  EXPECT_EQ(line_.text(), big + "tailmore");
  EXPECT_EQ(line_.cursorPosition(), 10u);

  Clear();
  EXPECT_EQ(line_.text(), "");
  EXPECT_EQ(line_.cursorPosition(), 0u);
  Append("\r");
  EXPECT_EQ(line_.text(), "\\r");
  EXPECT_EQ(line_.cursorPosition(), 0u);
}

TEST_F(ResponseLineTest, ShowingTheOtherViewRendersTheSameBytesAgain) {
  Show("A\r\\");
  EXPECT_EQ(line_.text(), "A\\r\\\\");
  line_.setSelection(1, 2);
  line_.showBytes(log_, notation::View::Hex);
  EXPECT_EQ(line_.text(), " 41 0D 5C");
  EXPECT_EQ(line_.cursorPosition(), 9u);
  EXPECT_FALSE(line_.hasSelectedText());
  QTest::keyClick(&line_, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&line_, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(line_.selectedText(), "5C");
}

TEST_F(ResponseLineTest, ShiftEndAndShiftHomeSelectAndCopyFarMoreThanIsVisible) {
  const std::string text = Printable(std::size_t{1} << 20);
  Show(text);

  line_.setCursorPosition(500000);
  QTest::keyClick(&line_, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(line_.selectedText(), text.substr(500000));
  QTest::keyClick(&line_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), text.substr(500000));

  line_.setCursorPosition(500000);
  QTest::keyClick(&line_, Qt::Key_Home, Qt::ShiftModifier);
  line_.copy();
  EXPECT_EQ(Clipboard(), text.substr(0, 500000));

  line_.setSelection(123456, 500000);
  line_.copy();
  EXPECT_EQ(Clipboard(), text.substr(123456, 500000));
}

TEST_F(ResponseLineTest, SelectAllAndCopyKeysGiveTheWholeTextExactly) {
  const std::string bytes = std::string("\0 \"quoted\" \r\n", 13) + Printable(300000);
  Show(bytes);
  const std::string text = "\\x00 \"quoted\" \\r\\n" + Printable(300000);
  QTest::keyClick(&line_, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&line_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), text);
}

TEST_F(ResponseLineTest, KeysMoveTheCaretAndShiftSelects) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::size_t caret;
    const char* selected;
  } cases[] = {
      {Qt::Key_Left, Qt::NoModifier, 7, ""},
      {Qt::Key_Right, Qt::NoModifier, 9, ""},
      {Qt::Key_Home, Qt::NoModifier, 0, ""},
      {Qt::Key_End, Qt::NoModifier, 16, ""},
      {Qt::Key_Left, Qt::ShiftModifier, 7, "e"},
      {Qt::Key_Left, Qt::ControlModifier, 6, ""},
      {Qt::Key_Right, Qt::ControlModifier, 11, ""},
      {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 11, "ta "},
      {Qt::Key_Home, Qt::ShiftModifier, 0, "alpha be"},
      {Qt::Key_End, Qt::ShiftModifier, 16, "ta gamma"},
  };
  for (const auto& c : cases) {
    Show("alpha beta gamma");
    line_.setCursorPosition(8);
    QTest::keyClick(&line_, c.key, c.modifiers);
    EXPECT_EQ(line_.cursorPosition(), c.caret) << "key " << c.key << " modifiers " << c.modifiers;
    EXPECT_EQ(line_.selectedText(), c.selected) << "key " << c.key << " modifiers " << c.modifiers;
  }
}

TEST_F(ResponseLineTest, HomeAndEndScrollTheViewToEitherEnd) {
  Show(Printable(2000));
  const std::size_t tailStart = line_.engine().Scrolled().first;
  ASSERT_GT(tailStart, 0u);
  ASSERT_LT(tailStart, 2000u);

  QTest::keyClick(&line_, Qt::Key_Home);
  EXPECT_EQ(line_.cursorPosition(), 0u);
  EXPECT_EQ(line_.engine().Scrolled().first, 0u);

  QTest::keyClick(&line_, Qt::Key_End);
  EXPECT_EQ(line_.engine().Scrolled().first, tailStart);

  // Stepping left past the left edge brings the view along, one character at a time.
  for (int i = 0; i < 2000 && line_.cursorPosition() >= tailStart; ++i) QTest::keyClick(&line_, Qt::Key_Left);
  EXPECT_EQ(line_.cursorPosition(), tailStart - 1);
  EXPECT_EQ(line_.engine().Scrolled().first, tailStart - 1);
}

TEST_F(ResponseLineTest, ShortTextSitsAtTheRightEdge) {
  Show("abc");
  EXPECT_GE(line_.cursorRect().left(), line_.width() - 8);
  line_.setCursorPosition(0);
  EXPECT_GT(line_.cursorRect().left(), line_.width() / 2);
}

TEST_F(ResponseLineTest, PaintsTheTextAndTheSelectionInThePaletteColours) {
  Show("WWWWWW");
  const int x0 = PointAt(0).x();
  const int x3 = PointAt(3).x();
  const int x6 = PointAt(6).x();
  const QRect caret = line_.cursorRect();
  line_.setSelection(0, 3);
  line_.clearFocus();
  const QImage unfocused = line_.grab().toImage();
  line_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&line_));
  line_.setFocus();
  ASSERT_TRUE(line_.hasFocus());
  const QImage image = line_.grab().toImage();
  const QRgb base = line_.palette().color(QPalette::Base).rgb();
  const QRgb highlight = line_.palette().color(QPalette::Highlight).rgb();

  const auto count = [&](int left, int right, auto&& wanted, const QImage& of) {
    int n = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y) {
      for (int x = left; x < right; ++x) n += wanted(of.pixel(x, y)) ? 1 : 0;
    }
    return n;
  };
  const int rows = caret.height();
  const auto isBase = [&](QRgb p) { return p == base; };
  const auto isHighlight = [&](QRgb p) { return p == highlight; };
  const auto isInk = [&](QRgb p) { return p != base && p != highlight; };
  // Left of the right-aligned text there is nothing but the base colour.
  EXPECT_EQ(count(6, x0 - 1, isBase, image), (x0 - 7) * rows);
  // The selected half is mostly highlight, with its glyphs drawn over it.
  EXPECT_GT(count(x0, x3, isHighlight, image), (x3 - x0) * rows / 2);
  EXPECT_GT(count(x0, x3, isInk, image), 0);
  // The unselected half shows glyphs on the base colour.
  EXPECT_EQ(count(x3 + 1, x6, isHighlight, image), 0);
  EXPECT_GT(count(x3 + 1, x6, isInk, image), 0);
  // Without the focus the selection is kept but not shown.
  EXPECT_EQ(count(x0, x6, isHighlight, unfocused), 0);
  EXPECT_GT(count(x0, x3, isInk, unfocused), 0);
}

TEST_F(ResponseLineTest, FollowsAFontChange) {
  Show(Printable(2000));
  const std::size_t small = line_.engine().Scrolled().first;
  QFont big = line_.font();
  big.setPointSize(big.pointSize() * 3);
  line_.setFont(big);
  EXPECT_GT(line_.engine().Scrolled().first, small);
  EXPECT_EQ(line_.cursorPosition(), 2000u);
}

// The deliveries of a stream, a frame apart, each changing the text in view
// and then the caret (the controller's move): one paint each, in the pass
// after the delivery's.
TEST_F(ResponseLineTest, EachDeliveryIsPaintedOnceInTheNextPassTextAndCaretTogether) {
  PaintRecorder recorder;
  line_.installEventFilter(&recorder);
  Quiet();
  recorder.parts.clear();

  for (std::size_t delivery = 1; delivery <= 5; ++delivery) {
    now_ += kFrame;
    Append(Printable(4));
    line_.setCursorPosition(line_.length());
    EXPECT_EQ(recorder.parts.size(), delivery - 1) << "painted before the caret moved";
    NextPass();
    EXPECT_EQ(recorder.parts.size(), delivery) << "not painted in the next pass";
  }
  Quiet();
  EXPECT_EQ(recorder.parts.size(), 5u) << "the caret's move was painted on its own";
}

// A flood's deliveries, a pass apart and far closer than the quiet, each
// moving the caret: a paint or two for 100 ms of them, not one a delivery.
// The wait's timer runs on wall time, which a busy machine may let pass
// between two deliveries now and then: the bound leaves room for that.
TEST_F(ResponseLineTest, AFloodsDeliveriesArePaintedOnceAFrameNotEachOne) {
  PaintRecorder recorder;
  line_.installEventFilter(&recorder);
  Quiet();
  recorder.parts.clear();

  constexpr std::size_t kDeliveries = 500;
  for (std::size_t i = 0; i < kDeliveries; ++i) {
    Append(Printable(64));
    line_.setCursorPosition(line_.length());
    NextPass();
    now_ += std::chrono::microseconds(200);
  }
  EXPECT_GE(recorder.parts.size(), 1u);
  EXPECT_LT(recorder.parts.size(), kDeliveries / 10);
}

TEST_F(ResponseLineTest, PaintsAChangeAfterAQuietFrameAtOnceAndAnUnmovedCaretNever) {
  Show(Printable(500));
  PaintRecorder recorder;
  line_.installEventFilter(&recorder);
  const auto paints = [&] { return recorder.parts.size(); };

  Quiet();
  recorder.parts.clear();
  line_.setCursorPosition(line_.length() - 1);
  NextPass();
  EXPECT_EQ(paints(), 1u) << "not painted in the next pass";

  line_.setCursorPosition(line_.length());
  Quiet();
  recorder.parts.clear();
  line_.setCursorPosition(line_.length());  // where the last receive left it
  Quiet();
  EXPECT_EQ(paints(), 0u);

  line_.setCursorPosition(10);
  NextPass();
  EXPECT_EQ(paints(), 1u);

  line_.setSelection(5, 5);
  Quiet();
  recorder.parts.clear();
  line_.setCursorPosition(10);  // the caret stays, the selection goes
  NextPass();
  EXPECT_EQ(paints(), 1u);
}

// The controller moves the caret after the bytes of every receive: bytes
// that come into view paint at once, bytes past the view wait for the caret.
TEST_F(ResponseLineTest, AnAppendPaintsAtOnceOnlyWhatComesIntoView) {
  PaintRecorder recorder;
  line_.installEventFilter(&recorder);
  Show("ab");
  Quiet();
  recorder.parts.clear();
  Append("c");
  NextPass();
  EXPECT_EQ(recorder.parts.size(), 1u) << "in view";

  Show(Printable(500));  // the caret at the end, the view filled up to it
  Quiet();
  recorder.parts.clear();
  Append("x");
  Quiet();
  EXPECT_EQ(recorder.parts.size(), 0u) << "past the view";
  line_.setCursorPosition(line_.length());
  NextPass();
  EXPECT_EQ(recorder.parts.size(), 1u);
}

// A change of the text, the selection or the caret leaves the style's frame
// standing, and the text area painted alone looks as it does in a paint of
// the whole line.
TEST_F(ResponseLineTest, AChangeRepaintsTheTextAreaAloneAndItMatchesAWholePaint) {
  FrameCountingStyle style;
  line_.setStyle(&style);
  const struct Unstyle {
    ResponseLine& line;
    ~Unstyle() { line.setStyle(nullptr); }
  } unstyle{line_};
  Show(Printable(500));
  PaintRecorder recorder;
  line_.installEventFilter(&recorder);
  Quiet();
  recorder.parts.clear();
  style.frames = 0;

  Append("more");
  line_.setCursorPosition(line_.length());
  NextPass();
  now_ += kFrame;
  line_.setSelection(line_.length() - 3, 2);
  NextPass();
  now_ += kFrame;
  line_.setCursorPosition(line_.length() - 1);
  NextPass();
  ASSERT_EQ(recorder.parts.size(), 3u);
  const QRect textArea = recorder.parts[0];
  for (const QRect& part : recorder.parts) {
    EXPECT_EQ(part, textArea);
    EXPECT_TRUE(part.contains(line_.cursorRect()));
    EXPECT_TRUE(line_.rect().adjusted(1, 1, -1, -1).contains(part)) << "reaches the frame";
  }
  EXPECT_EQ(style.frames, 0);

  const QImage whole = line_.grab().toImage();
  ASSERT_GT(style.frames, 0);
  QImage part(whole.size(), whole.format());
  part.fill(Qt::magenta);
  line_.render(&part, textArea.topLeft(), QRegion(textArea));  // the region's corner goes there
  EXPECT_EQ(part.copy(textArea), whole.copy(textArea));
}

QStringList Captions(const QMenu& menu) {
  QStringList captions;
  for (const QAction* action : menu.actions()) {
    captions << (action->isSeparator() ? QStringLiteral("-") : action->text().section(QLatin1Char('\t'), 0, 0));
  }
  return captions;
}

TEST_F(ResponseLineTest, ContextMenuOffersCopyCopyAllSelectAllAndSave) {
  Show("hello\r");
  std::unique_ptr<QMenu> menu(line_.createContextMenu());
  EXPECT_EQ(Captions(*menu),
            QStringList({"&Copy", "Copy All &Received", "Select &All", "-", "&Save Received Bytes..."}));
  EXPECT_FALSE(menu->actions()[0]->isEnabled());

  menu->actions()[1]->trigger();  // needs no selection
  EXPECT_EQ(Clipboard(), "hello\\r");
  EXPECT_FALSE(line_.hasSelectedText());

  QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
  menu->actions()[2]->trigger();
  EXPECT_EQ(line_.selectedText(), "hello\\r");
  menu.reset(line_.createContextMenu());
  ASSERT_TRUE(menu->actions()[0]->isEnabled());
  menu->actions()[0]->trigger();
  EXPECT_EQ(Clipboard(), "hello\\r");

  QSignalSpy save(&line_, &ResponseLine::saveRequested);
  menu->actions()[4]->trigger();
  EXPECT_EQ(save.count(), 1);

  Clear();
  menu.reset(line_.createContextMenu());
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
  EXPECT_FALSE(menu->actions()[2]->isEnabled());
  EXPECT_TRUE(menu->actions()[4]->isEnabled());
}

TEST_F(ResponseLineTest, CopyAllTakesOneSnapshotWhileBytesKeepArriving) {
  Show("");
  QTimer arrivals;
  int sent = 0;
  QObject::connect(&arrivals, &QTimer::timeout, [&] { Append(std::to_string(sent++) + "\r"); });
  arrivals.start(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent >= 5; }, 2000));
  line_.setCursorPosition(0);  // Copy All needs no selection
  std::unique_ptr<QMenu> menu(line_.createContextMenu());
  menu->actions()[1]->trigger();
  const std::string snapshot = notation::RenderEscaped(log_.bytes());
  const std::size_t heldThen = log_.size();
  ASSERT_TRUE(QTest::qWaitFor([&] { return log_.size() > heldThen; }, 2000));
  arrivals.stop();
  ASSERT_GT(heldThen, 0u);
  EXPECT_GT(log_.size(), heldThen);
  EXPECT_EQ(Clipboard(), snapshot);
}

TEST_F(ResponseLineTest, HexViewCopiesItsOwnText) {
  Show(std::string("\0\xFF", 2), notation::View::Hex);
  QTest::keyClick(&line_, Qt::Key_Home);
  QTest::keyClick(&line_, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
  QTest::keyClick(&line_, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
  QTest::keyClick(&line_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), " 00 ");
  line_.copyAll();
  EXPECT_EQ(Clipboard(), " 00 FF");
}

TEST_F(ResponseLineTest, RightClickAndTheMenuKeyOpenTheContextMenu) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), line_.mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(&line_, &event);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().size(), 5);
  menu->close();

  // The Menu key: the platform turns it into a keyboard context-menu event
  // (offscreen has no such key), and the menu opens at the caret.
  Show("abc");
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), line_.mapToGlobal(QPoint(0, 0)));
  QCoreApplication::sendEvent(&line_, &key);
  menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_LE((menu->pos() - line_.mapToGlobal(line_.cursorRect().center())).manhattanLength(), 1);
  menu->close();
}

// The text area is painted edge to edge, so what lies under it need not be
// painted first; the frame's corners show what is under them.
TEST(ResponseLinePaintTest, AChangeLeavesWhatIsUnderTheLineUnpaintedAWholePaintNot) {
  bytes::ByteLog log;
  pacing::Time now;
  QWidget window;
  auto* line = new ResponseLine(&window, [&] { return now; });
  line->setGeometry(10, 10, 300, line->sizeHint().height());
  window.resize(320, 60);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  PaintRecorder under;
  window.installEventFilter(&under);
  PaintRecorder painted;
  line->installEventFilter(&painted);

  for (const char* bytes : {"bytes", " and more"}) {
    now += pacing::kReceivePaint.frame;
    log.append(bytes);
    if (log.size() == 5) line->showBytes(log, notation::View::Ascii);
    line->bytesChanged();
    line->setCursorPosition(line->length());
    NextPass();
  }
  EXPECT_EQ(painted.parts.size(), 2u);
  EXPECT_TRUE(under.parts.empty());

  line->repaint();
  EXPECT_FALSE(under.parts.empty());
}

TEST(ResponseLineFocusTest, TabReachesTheLine) {
  QWidget window;
  auto* edit = new QLineEdit;
  auto* line = new ResponseLine;
  auto* layout = new QHBoxLayout(&window);
  layout->addWidget(edit);
  layout->addWidget(line);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(line->hasFocus());
}

}  // namespace
}  // namespace widgets
