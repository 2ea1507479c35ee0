// What the controller relies on from the response line, run against the
// recording fake the controller's tests use and against the real window, so
// that the fake cannot drift from what it stands for.
#include <gtest/gtest.h>

#include <string>

#include "common/ByteLog.h"
#include "tests/terminal/FakeWindow.h"
#include "window/QtMainWindow.h"
#include "window/ResponseLine.h"

namespace {

using window::TextLine;

// The state both windows can report in the same terms; a selLength of 0 means a bare caret at
// selStart.
struct Shown {
  std::string text;
  std::size_t selStart;
  std::size_t selLength;
};

struct Fake {
  terminal::testing::FakeWindow window;
  Shown shown() const {
    return {window.response.text(), window.response.selStart, window.response.selLength};
  }
};

struct Real {
  window::QtMainWindow window;
  Shown shown() const {
    const window::ResponseLine& line = *window.responseLine();
    const std::size_t start = line.model().SelectionStart();
    // The model gives a start and an end, so 5 and 7 become a start of 5 and a length of 2.
    return {line.text(), start, line.model().SelectionEnd() - start};
  }
};

template <typename W>
class ResponseLineContractTest : public testing::Test {
 protected:
  // The log has to grow first: ReceivedChanged() carries no bytes, and the window finds them in
  // the log ShowReceived() gave it.
  void arrive(std::string_view bytes) {
    log_.append(bytes);
    w_.window.ReceivedChanged();
  }
  // Callers pass __LINE__, as a failure would otherwise point only at the checks in here.
  void expect(const std::string& text, std::size_t selStart, std::size_t selLength, int line) {
    const Shown shown = w_.shown();
    EXPECT_EQ(shown.text, text) << "line " << line;
    EXPECT_EQ(w_.window.TextLength(TextLine::Response), text.size()) << "line " << line;
    EXPECT_EQ(shown.selStart, selStart) << "line " << line;
    EXPECT_EQ(shown.selLength, selLength) << "line " << line;
  }
  common::ByteLog log_;  // outlives the window
  W w_;
};

using Windows = testing::Types<Fake, Real>;
TYPED_TEST_SUITE(ResponseLineContractTest, Windows);

TYPED_TEST(ResponseLineContractTest, ShowsTheLogAndFollowsItsEndUnlessTheUserMovedAway) {
  auto& w = this->w_.window;
  this->log_.append("A\r");
  w.ShowReceived(this->log_, true);
  // A carriage return is shown as a backslash and an r, so two bytes give three characters and the
  // caret follows to 3.
  this->expect("A\\r", 3, 0, __LINE__);

  this->arrive("\\");
  this->expect("A\\r\\\\", 5, 0, __LINE__);

  w.SetSelStart(TextLine::Response, 1);
  this->arrive("B");
  this->expect("A\\r\\\\B", 1, 0, __LINE__);

  w.SetSelLength(TextLine::Response, 2);
  this->arrive("C");
  this->expect("A\\r\\\\BC", 1, 2, __LINE__);

  // A start beyond the text is cut to its 7 characters and drops the selection; from 5, a length
  // of 100 is cut to 2.
  w.SetSelStart(TextLine::Response, 100);
  this->expect("A\\r\\\\BC", 7, 0, __LINE__);
  w.SetSelStart(TextLine::Response, 5);
  w.SetSelLength(TextLine::Response, 100);
  this->expect("A\\r\\\\BC", 5, 2, __LINE__);

  w.ShowReceived(this->log_, false);
  // In this view a byte takes a space and two digits, so five bytes make 15 characters.
  this->expect(" 41 0D 5C 42 43", 15, 0, __LINE__);

  // Emptying the log goes through the same notification, and the caret at 0 is then the end, so
  // the next byte carries it to 3.
  this->log_.clear();
  w.ReceivedChanged();
  this->expect("", 0, 0, __LINE__);
  this->arrive("\xFF");
  this->expect(" FF", 3, 0, __LINE__);
}

}  // namespace
