// SPDX-License-Identifier: GPL-3.0-or-later
// The received bytes read as text in pieces, and the engine's geometry over
// them, both against the whole rendering.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bytes/ByteLog.h"
#include "line/LineEngine.h"
#include "line/ReceivedText.h"
#include "line/Scroll.h"
#include "notation/notation.h"

namespace line {
namespace {

std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& b : bytes) b = static_cast<char>(generator());
  return bytes;
}

std::string Rendering(std::string_view bytes, notation::View view) { return notation::Render(view, bytes); }

class ReceivedTextTest : public testing::TestWithParam<notation::View> {
 protected:
  notation::View view() const { return GetParam(); }
};

TEST_P(ReceivedTextTest, EveryRangeAndEveryCharacterIsThatOfTheWholeRendering) {
  // Longer than Write's slice of 16 KiB, so copies cross slices.
  const std::string bytes = RandomBytes(40000, 3);
  bytes::ByteLog log;
  log.append(bytes);
  const ReceivedText text(log, view());
  const std::string whole = Rendering(bytes, view());
  ASSERT_EQ(text.size(), whole.size());
  EXPECT_EQ(text.Render(0, whole.size()), whole);

  std::mt19937 generator(4);
  for (int i = 0; i < 2000; ++i) {
    const std::size_t from = generator() % (whole.size() + 1);
    const std::size_t length = i % 10 == 0 ? generator() % 70000 : generator() % 40;
    ASSERT_EQ(text.Render(from, from + length), whole.substr(from, length)) << from << "+" << length;
  }
  EXPECT_EQ(text.Render(whole.size() - 2, whole.size() + 5), whole.substr(whole.size() - 2));
  EXPECT_EQ(text.Render(10, 5), "");
  // Single characters, read in runs and in jumps, as the engine reads them.
  for (int i = 0; i < 3000; ++i) {
    const std::size_t pos = i % 3 == 0 ? generator() % whole.size() : (static_cast<std::size_t>(i) * 37) % whole.size();
    ASSERT_EQ(text[pos], static_cast<unsigned char>(whole[pos])) << pos;
  }
}

// A cleared log refilled is rendered afresh, not read from what was kept.
TEST_P(ReceivedTextTest, AClearedLogIsReadAfresh) {
  bytes::ByteLog log;
  log.append("abcdef");
  ReceivedText text(log, view());
  const char32_t before = text[4];
  log.clear();
  text.Changed();
  log.append("\x01\x02\x03");
  text.Changed();
  const std::string whole = Rendering(log.bytes(), view());
  for (std::size_t pos = 0; pos < whole.size(); ++pos) EXPECT_EQ(text[pos], static_cast<unsigned char>(whole[pos]));
  EXPECT_NE(text[4], before);
}

TEST_P(ReceivedTextTest, TokenEdges) {
  bytes::ByteLog log;
  log.append(std::string("A\r\x1B", 3));  // ASCII "A\r\x1B", hex " 41 0D 1B"
  const ReceivedText text(log, view());
  const struct {
    std::size_t pos;
    ReceivedText::Token ascii, hex;
  } cases[] = {{0, {0, 0}, {0, 0}}, {1, {1, 1}, {0, 0}}, {2, {1, 1}, {0, 0}},
               {3, {2, 3}, {1, 3}}, {6, {2, 3}, {2, 6}}, {5, {2, 3}, {1, 3}}};
  for (const auto& c : cases) {
    const ReceivedText::Token expected = view() == notation::View::Ascii ? c.ascii : c.hex;
    EXPECT_EQ(text.TokenAt(c.pos).byte, expected.byte) << "position " << c.pos;
    EXPECT_EQ(text.TokenAt(c.pos).start, expected.start) << "position " << c.pos;
  }
  EXPECT_EQ(text.Render(2, 5), view() == notation::View::Ascii ? "r\\x" : "1 0");
}

INSTANTIATE_TEST_SUITE_P(Views, ReceivedTextTest, testing::Values(notation::View::Ascii, notation::View::Hex),
                         [](const testing::TestParamInfo<notation::View>& view) {
                           return view.param == notation::View::Ascii ? "Ascii" : "Hex";
                         });

// Widths that differ per character, some wider than others by far, so that a
// walk reading the wrong character or stopping short shows.
int MixedWidths(char32_t c) { return c == U'\\' ? 25 : 3 + static_cast<int>(c * 5 % 11); }

// The engine reads the received text in pieces; Scroll's functions on the
// whole text are the oracle. A random walk of caret moves and appends,
// checked after each.
TEST_P(ReceivedTextTest, EngineGeometryMatchesTheWholeText) {
  const std::string bytes = RandomBytes(30000, 5);
  bytes::ByteLog log;
  log.append(std::string_view(bytes).substr(0, 1000));
  ReceivedText text(log, view());
  LineEngine model(TextRef(text), Align::Right);
  model.SetWidthOf(MixedWidths);
  model.SetVisibleWidth(217);
  model.Reset();

  std::mt19937 generator(6);
  Scroll expected = ScrollToCaret(Rendering(log.bytes(), view()), MixedWidths, 217, model.Length(), {});
  std::size_t fed = 1000;
  for (int step = 0; step < 1500; ++step) {
    const std::string whole = Rendering(log.bytes(), view());
    const std::size_t caret = model.Caret();
    ASSERT_EQ(model.Scrolled(), expected) << "step " << step << " caret " << caret;
    for (std::size_t pos = expected.first; pos <= std::min(whole.size(), expected.first + 60); pos += 7) {
      ASSERT_EQ(model.X(pos), BoundaryX(whole, MixedWidths, 217, expected, pos)) << "step " << step;
    }
    const int x = static_cast<int>(generator() % 400) - 100;
    ASSERT_EQ(model.PositionAt(x), PositionAt(whole, MixedWidths, expected, x)) << "step " << step;
    ASSERT_EQ(model.VisibleEnd(), VisibleEnd(whole, MixedWidths, 217, expected)) << "step " << step;
    const std::size_t end = model.VisibleEnd();
    const std::u32string shown = model.ShownChars(expected.first, end);
    ASSERT_EQ(std::string(shown.begin(), shown.end()), whole.substr(expected.first, end - expected.first));

    switch (generator() % 4) {
      case 0: {  // the caret jumps anywhere
        const std::size_t to = generator() % (whole.size() + 1);
        model.SetCaret(to);
        expected = ScrollToCaret(whole, MixedWidths, 217, to, expected);
        break;
      }
      case 1: {  // a few steps either way
        const std::size_t to = std::min(whole.size(), caret + generator() % 60 - std::min<std::size_t>(caret, 30));
        model.SetCaret(to);
        expected = ScrollToCaret(whole, MixedWidths, 217, to, expected);
        break;
      }
      default: {  // bytes arrive; the caret stays, and then, as a receive does, goes to the end
        const std::size_t n = std::min<std::size_t>(generator() % 50, bytes.size() - fed);
        log.append(std::string_view(bytes).substr(fed, n));
        fed += n;
        text.Changed();
        model.TextChanged();
        const std::string grown = Rendering(log.bytes(), view());
        expected = ScrollToCaret(grown, MixedWidths, 217, caret, expected);
        ASSERT_EQ(model.Scrolled(), expected) << "step " << step << " after an append";
        if (generator() % 2 == 0) {
          model.SetCaret(grown.size());
          expected = ScrollToCaret(grown, MixedWidths, 217, grown.size(), expected);
        }
        break;
      }
    }
  }
}

}  // namespace
}  // namespace line
