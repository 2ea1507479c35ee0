// SPDX-License-Identifier: GPL-3.0-or-later
// What the output line costs in the real window with a long text: paste,
// idle with the focus, one key, the commit, memory per character, and the
// keyboard menu. A program of its own, as it runs the real window and event
// loop; run it on a real display server (xvfb-run, QT_QPA_PLATFORM=xcb) so
// that paints reach a screen. A QLineEdit, the line this one replaced, is
// measured in the same run as the reference.
//
//   output-line-harness [--mb N] [--selected-mb N] [--reference-mb N]
//   (defaults 10, 300 and 1; 0 skips the selection or the reference)
//
// Each figure with a target is checked against it; the exit status is 1 when
// any missed it, 2 for flags it does not take.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Application.h"
#include "bytes/ByteLog.h"
#include "line/ChunkedText.h"
#include "support/Figures.h"
#include "support/Process.h"
#include "testkit/WindowOnFakePort.h"
#include "widgets/LineLook.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"
#include "window/QtMainWindow.h"

namespace {

using bench_support::Median;
using bench_support::ProcessCpuSeconds;
double Now() { return bench_support::MonotonicSeconds(); }

// Resident memory now, after handing freed memory back to the system.
double ResidentBytes() {
  bench_support::ReturnFreeMemory();
  return static_cast<double>(bench_support::ResidentBytes());
}

// Printable text with escapes in it, so that the commit decodes and
// rewrites something: "Hello\r\n" and a "\x1B" among plain letters.
QString TypedText(std::size_t length) {
  const QString unit = QStringLiteral("Hello\\r\\nabc\\x1Bdefghijklmnopqrstuvwxyz ");
  QString text;
  text.reserve(static_cast<qsizetype>(length));
  while (static_cast<std::size_t>(text.size()) + unit.size() <= length) text += unit;
  text += QString(static_cast<qsizetype>(length) - text.size(), QLatin1Char('a'));
  return text;
}

// Until the window answers again: everything queued is handled and the
// widget has painted what changed.
void Settle(QWidget* widget) {
  widget->repaint();
  QCoreApplication::processEvents();
}

// In the event loop itself, as the program idles: QTest::qWait would wake
// every 10 ms to poll it and count its own wake-ups.
double IdleCpuPercent(double seconds) {
  const double cpu = ProcessCpuSeconds();
  const double wall = Now();
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  return 100.0 * (ProcessCpuSeconds() - cpu) / (Now() - wall);
}

struct Harness {
  testkit::WindowOnFakePort wired;
  window::QtMainWindow& frmMain = wired.frmMain;

  Harness() {
    if (!wired.showActive()) std::fprintf(stderr, "the window did not become active\n");
  }
  widgets::OutputLine* line() { return frmMain.outputLine(); }
  void emptyLine() {
    frmMain.clearButton(terminal::kClearOutput)->click();
    line()->setFocus();
    Settle(line());
  }
  QAction* viewMenu() {
    for (QAction* action : frmMain.menuBar()->actions()) {
      if (action->menu() && action->text() == QStringLiteral("&View")) return action;
    }
    return nullptr;
  }
};

// The figures of a run and their table: each figure goes into both, named
// by the section it was taken in, as the reference repeats the measures.
class Report {
 public:
  // Starts the figures of one line.
  void section(const std::string& name, double megabytes) {
    section_ = name;
    std::fprintf(stderr, "== %s, %.1f MB\n", name.c_str(), megabytes);
    table_.row({name});
  }
  // One figure, and the most it may be: a figure above its target is marked
  // and makes the harness fail.
  void add(const std::string& measure, double value, const char* unit,
           bench_support::Target target = bench_support::Target()) {
    const std::string status = figures_.add(section_ + ": " + measure, value, unit, target);
    table_.row({"  " + measure, bench_support::Fixed(value, 3), unit, target.text(), status == "MISSED" ? status : ""});
  }
  // What was seen beside the figures, for the one who reads the run.
  static void note(const std::string& text) { std::fprintf(stderr, "   %s\n", text.c_str()); }
  void print(std::ostream& out) const {
    table_.print(out);
    out << '\n';
    figures_.print(out);
  }
  bool missed() const { return figures_.missed(); }

 private:
  bench_support::Figures figures_;
  bench_support::Table table_{{"measure", "value", "unit", "target", ""}};
  std::string section_;
};

bench_support::Target AtMost(double limit) { return bench_support::Target::AtMost(limit); }

void MeasureOutputLine(Report& report, std::size_t length) {
  Harness h;
  const QString text = TypedText(length);
  const double mb = static_cast<double>(length) / 1e6;
  report.section("output line, typed text", mb);

  // Paste, until the window answers.
  h.emptyLine();
  QGuiApplication::clipboard()->setText(text);
  double start = Now();
  QTest::keyClick(h.line(), Qt::Key_V, Qt::ControlModifier);
  Settle(h.line());
  report.add("paste, until the window answers", (Now() - start) * 1e3, "ms", AtMost(200));
  QGuiApplication::clipboard()->clear();

  report.add("idle CPU with the text and the focus, over 5 s", IdleCpuPercent(5), "%", AtMost(1));
  Report::note(std::string("the line ") + (h.line()->hasFocus() ? "had" : "did NOT have") + " the focus");

  // One key at the end, at the start and in the middle, each with its paint;
  // the first after a caret move is the one a single text buffer pays for.
  const auto keyAt = [&](std::size_t pos, int times) {
    std::vector<double> samples;
    h.line()->setCursorPosition(pos);
    Settle(h.line());
    for (int i = 0; i < times; ++i) {
      const double t0 = Now();
      QTest::keyClick(h.line(), Qt::Key_X);
      Settle(h.line());
      samples.push_back((Now() - t0) * 1e3);
    }
    return samples;
  };
  report.add("a key at the end, median of 50", Median(keyAt(h.line()->length(), 50)), "ms", AtMost(2));
  const std::vector<double> atStart = keyAt(0, 50);
  report.add("a key at the start, first after the caret moved", atStart.front(), "ms", AtMost(2));
  report.add("a key at the start, median of 50", Median(atStart), "ms", AtMost(2));
  report.add("a key in the middle, first after the caret moved", keyAt(h.line()->length() / 2, 1).front(), "ms",
             AtMost(2));

  // The keyboard menu with the long text in the line: Alt+V until it shows.
  start = Now();
  QTest::keyClick(h.line(), Qt::Key_V, Qt::AltModifier);
  QMenu* menu = h.viewMenu()->menu();
  while (!menu->isVisible() && Now() - start < 30) QCoreApplication::processEvents();
  Settle(menu);
  report.add("View menu from the keyboard, until shown", (Now() - start) * 1e3, "ms");
  QTest::keyClick(menu, Qt::Key_Escape);
  QTest::keyClick(h.frmMain.menuBar(), Qt::Key_Escape);

  // The commit: Tab to Send, which decodes and rewrites the line.
  h.line()->setFocus();
  Settle(h.line());
  start = Now();
  QTest::keyClick(h.line(), Qt::Key_Tab);
  Settle(h.line());
  report.add("commit (Tab): decode and canonical rewrite", (Now() - start) * 1e3, "ms", AtMost(300));
  Report::note("committed " + std::to_string(h.wired.controller.state().strOutput.size()) + " bytes, line now " +
               std::to_string(h.line()->length()) + " characters");

  // The same in the hex view: a line of " 41 42 ...", three characters a byte.
  h.frmMain.menuAction(terminal::MenuGroup::View, 1)->trigger();
  h.emptyLine();
  QString hex;
  hex.reserve(static_cast<qsizetype>(length));
  while (static_cast<std::size_t>(hex.size()) + 3 <= length) hex += QStringLiteral(" 4A");
  QGuiApplication::clipboard()->setText(hex);
  QTest::keyClick(h.line(), Qt::Key_V, Qt::ControlModifier);
  QGuiApplication::clipboard()->clear();
  Settle(h.line());
  start = Now();
  QTest::keyClick(h.line(), Qt::Key_Tab);
  Settle(h.line());
  report.add("commit (Tab) in the hex view", (Now() - start) * 1e3, "ms", AtMost(300));
  h.frmMain.menuAction(terminal::MenuGroup::View, 0)->trigger();

  // Memory: what the line holds per character, after a paste and after
  // undoing it (the history keeps the text instead of a copy).
  h.emptyLine();
  QGuiApplication::clipboard()->setText(text);
  const double before = ResidentBytes();
  QTest::keyClick(h.line(), Qt::Key_V, Qt::ControlModifier);
  Settle(h.line());
  QGuiApplication::clipboard()->clear();
  const double pasted = ResidentBytes();
  // 4 B a character, each chunk's bookkeeping, and the pages the paste
  // itself leaves behind (Qt's events and the paint of the new text).
  constexpr double kPasteLeftovers = 64.0 * 1024;
  const double heldLimit = 4.0 + static_cast<double>(line::ChunkedText::kChunkOverhead) / line::ChunkedText::kChunk +
                           kPasteLeftovers / static_cast<double>(length);
  report.add("memory per character held, after a paste", (pasted - before) / static_cast<double>(length), "B",
             AtMost(heldLimit));
  QTest::keyClick(h.line(), Qt::Key_Z, Qt::ControlModifier);
  Settle(h.line());
  // No more than held: a copy kept for the redo would double it, where the
  // allocator and page rounding move it by a few hundredths.
  report.add("memory per character after undoing the paste", (ResidentBytes() - before) / static_cast<double>(length),
             "B", AtMost(1.25 * (pasted - before) / static_cast<double>(length)));

  // Paste after paste over the whole line: the undo history keeps what each
  // one replaced, up to its bound.
  h.emptyLine();
  QGuiApplication::clipboard()->setText(text);
  const double empty = ResidentBytes();
  constexpr int kPastes = 50;
  for (int i = 0; i < kPastes; ++i) {
    QTest::keyClick(h.line(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(h.line(), Qt::Key_V, Qt::ControlModifier);
    Settle(h.line());
  }
  QGuiApplication::clipboard()->clear();
  Report::note(std::to_string(kPastes) + " pastes, each over the whole line");
  // The line and one step of the history, at 4 B a character each, and
  // what the history's budget of 16 Mi characters holds besides.
  report.add("memory held after the pastes, line and history", (ResidentBytes() - empty) / 1e6, "MB",
             AtMost((8.0 * static_cast<double>(length) + 64.0 * 1024 * 1024) / 1e6));
  h.emptyLine();
}

// Shift+arrow over a long selection of received bytes: each key changes the
// selection that the primary selection offers.
void MeasureSelectionKeys(Report& report, std::size_t length) {
  report.section("response line, received, all selected", static_cast<double>(length) / 1e6);
  bytes::ByteLog log;
  log.append(std::string(length, 'x'));
  QWidget window;
  widgets::ResponseLine line(&window);
  line.setGeometry(0, 0, widgets::kLineWidth, line.sizeHint().height());
  line.showBytes(log, notation::View::Ascii);
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) std::fprintf(stderr, "the window did not become active\n");
  line.setFocus();
  line.selectAll();
  QTest::keyClick(&line, Qt::Key_Left, Qt::ShiftModifier);
  Settle(&line);
  std::vector<double> samples;
  for (int i = 0; i < 9; ++i) {
    const double t0 = Now();
    QTest::keyClick(&line, Qt::Key_Left, Qt::ShiftModifier);
    Settle(&line);
    samples.push_back((Now() - t0) * 1e3);
  }
  report.add("Shift+Left, median of 9", Median(samples), "ms", AtMost(2));
}

// The reference: a QLineEdit with the same font and no length limit.
void MeasureLineEdit(Report& report, std::size_t length) {
  const QString text = TypedText(length);
  report.section("reference: QLineEdit", static_cast<double>(length) / 1e6);
  QLineEdit edit;
  edit.setMaxLength(INT_MAX);
  edit.setFont(widgets::LineFont());
  edit.resize(widgets::kLineWidth, edit.sizeHint().height());
  edit.show();
  edit.activateWindow();
  if (!QTest::qWaitForWindowActive(&edit)) std::fprintf(stderr, "the line edit did not become active\n");
  QGuiApplication::clipboard()->setText(text);
  const double before = ResidentBytes();
  const double start = Now();
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  Settle(&edit);
  report.add("paste, until the window answers", (Now() - start) * 1e3, "ms");
  QGuiApplication::clipboard()->clear();
  report.add("memory per character held, after a paste", (ResidentBytes() - before) / static_cast<double>(length), "B");
  report.add("idle CPU with the text and the focus, over 5 s", IdleCpuPercent(5), "%");
  std::vector<double> samples;
  for (int i = 0; i < 5; ++i) {
    const double t0 = Now();
    QTest::keyClick(&edit, Qt::Key_X);
    Settle(&edit);
    samples.push_back((Now() - t0) * 1e3);
  }
  report.add("a key at the end, median of 5", Median(samples), "ms");
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own application, so that it starts Qt as the program does.
  const auto application = app::Application::Start(argc, argv);
  if (!application) return 1;
  double mb = 10;
  double referenceMb = 1;
  double selectedMb = 300;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    double* const value = flag == "--mb"             ? &mb
                          : flag == "--reference-mb" ? &referenceMb
                          : flag == "--selected-mb"  ? &selectedMb
                                                     : nullptr;
    const std::optional<double> given = i + 1 < argc ? bench_support::Number(argv[++i]) : std::nullopt;
    if (value == nullptr || !given || !(*given >= 0)) {
      std::fprintf(
          stderr,
          "usage: output-line-harness [--mb N] [--selected-mb N] [--reference-mb N]  (N megabytes, 0 or more)\n");
      return 2;
    }
    *value = *given;
  }
  std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
  Report report;
  MeasureOutputLine(report, static_cast<std::size_t>(mb * 1e6));
  if (selectedMb > 0) MeasureSelectionKeys(report, static_cast<std::size_t>(selectedMb * 1e6));
  if (referenceMb > 0) MeasureLineEdit(report, static_cast<std::size_t>(referenceMb * 1e6));
  std::printf("\n");
  report.print(std::cout);
  return report.missed() ? 1 : 0;
}
