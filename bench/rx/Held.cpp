// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Held.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "support/Process.h"
#include "widgets/ResponseLine.h"
#include "window/SaveBytes.h"

namespace rx {
namespace {

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) * 1e-9; }

// Sends press and release straight to the widget, past the event queue. sendEvent returns only
// once the widget has handled the event, so a timer around this call covers that work.
void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QCoreApplication::sendEvent(widget, &release);
}

// Runs `take`, timing it and the resident peak above what was resident
// before; the clipboard is emptied first and after, so that each copy is
// measured alone.
template <typename Take>
TakeOut Measure(Take take) {
  QGuiApplication::clipboard()->clear();
  // Freed pages go back before the reading, and the peak is reset after it, so an earlier, higher
  // peak does not count against `take`.
  bench_support::ReturnFreeMemory();
  const std::size_t before = bench_support::ResidentBytes();
  bench_support::ResetPeakResident();
  QElapsedTimer timer;
  timer.start();
  take();
  TakeOut result{Seconds(timer), 0};
  const std::size_t peak = bench_support::PeakResidentBytes();
  // The sizes are unsigned, so a peak below the starting figure must give 0 and not wrap: 130 MB
  // over 100 MB gives 30 MB, 90 MB over 100 MB gives 0.
  result.peakBytes = peak - std::min(peak, before);
  return result;
}

}  // namespace

HeldResult MeasureHeld(WiredTerminal& terminal, int view, std::size_t baselineResident) {
  HeldResult result;
  bench_support::ReturnFreeMemory();
  const auto above = [&] {
    const std::size_t now = bench_support::ResidentBytes();
    return now - std::min(now, baselineResident);
  };
  result.residentAfterStream = above();

  QElapsedTimer timer;
  timer.start();
  const double cpu = bench_support::ThreadCpuSeconds();
  // With views numbered 0 and 1, 1 - view is the other one: 0 gives 1, 1 gives 0.
  terminal.ChooseView(1 - view);
  terminal.ShowNow();
  result.switchCpuSeconds = bench_support::ThreadCpuSeconds() - cpu;
  result.switchSeconds = Seconds(timer);
  // Comes after both clocks are read, so the time spent returning memory is not charged to the
  // switch.
  bench_support::ReturnFreeMemory();
  result.residentAfterSwitch = above();
  return result;
}

TakeOutResult MeasureTakeOut(WiredTerminal& terminal) {
  widgets::ResponseLine& line = terminal.responseLine();
  TakeOutResult result;
  line.setFocus();
  result.selectAllCopy = Measure([&] {
    Key(&line, Qt::Key_A, Qt::ControlModifier);
    Key(&line, Qt::Key_C, Qt::ControlModifier);
  });
  result.copyAll = Measure([&] { line.copyAll(); });
  QGuiApplication::clipboard()->clear();

  // Deletes the folder and the saved file when it goes out of scope, also when the throw below
  // leaves the function.
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("received.bin"));
  std::optional<QString> failure;
  // The outcome leaves the lambda through `failure`, as Measure ignores what `take` returns; it is
  // checked once the timing is over.
  result.save = Measure([&] { failure = window::SaveBytes(path, terminal.state().strReceived.bytes()); });
  QFile file(path);
  // A time to write nothing, or part of the bytes, would mean nothing.
  if (failure) throw std::runtime_error("saving failed: " + failure->toStdString());
  line.setCursorPosition(line.length());
  return result;
}

}  // namespace rx
