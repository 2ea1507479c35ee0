// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Held.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <algorithm>
#include <random>
#include <vector>

#include "notation/notation.h"
#include "rx/Process.h"
#include "widgets/ResponseLine.h"
#include "window/SaveBytes.h"

namespace rx {
namespace {

constexpr int kSamples = 200;
constexpr std::size_t kSampleBytes = 64;

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) * 1e-9; }

std::string Render(std::string_view bytes, notation::View view) { return notation::Render(view, bytes); }

// Selects in the line, as a user would, the text of kSampleBytes bytes at
// random byte offsets and compares it with their rendering; where each
// sample starts in the text is found by rendering the bytes before it, one
// pass over the whole stream for all samples.
bool SamplesMatch(widgets::ResponseLine& line, std::string_view bytes, notation::View view) {
  std::mt19937_64 generator(11);
  std::vector<std::size_t> starts(kSamples);
  for (std::size_t& start : starts) start = generator() % (bytes.size() - std::min(bytes.size(), kSampleBytes) + 1);
  std::sort(starts.begin(), starts.end());
  std::size_t byte = 0;
  std::size_t pos = 0;
  for (const std::size_t start : starts) {
    for (std::size_t at = byte; at < start; at += 1 << 16)
      pos += Render(bytes.substr(at, std::min<std::size_t>(1 << 16, start - at)), view).size();
    byte = start;
    const std::string expected = Render(bytes.substr(start, kSampleBytes), view);
    line.setSelection(pos, expected.size());
    if (line.selectedText() != expected) return false;
  }
  line.setCursorPosition(line.length());
  return true;
}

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
  ReturnFreeMemory();
  const std::size_t before = ResidentBytes();
  ResetPeakResident();
  QElapsedTimer timer;
  timer.start();
  take();
  TakeOut result{Seconds(timer), 0};
  const std::size_t peak = PeakResidentBytes();
  result.peakBytes = peak - std::min(peak, before);
  return result;
}

bool ClipboardHolds(std::string_view bytes, notation::View view) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return false;
  const QByteArray text = data->data(QStringLiteral("text/plain"));
  std::size_t at = 0;
  constexpr std::size_t kSlice = 1 << 16;
  for (std::size_t byte = 0; byte < bytes.size(); byte += kSlice) {
    const std::string slice = Render(bytes.substr(byte, kSlice), view);
    if (std::string_view(text.constData() + at, std::min(slice.size(), static_cast<std::size_t>(text.size()) - at)) !=
        slice)
      return false;
    at += slice.size();
  }
  return at == static_cast<std::size_t>(text.size());
}

}  // namespace

HeldResult MeasureHeld(WiredTerminal& terminal, std::string_view sent, int view, std::size_t baselineResident) {
  HeldResult result;
  ReturnFreeMemory();
  const auto above = [&] {
    const std::size_t now = ResidentBytes();
    return now - std::min(now, baselineResident);
  };
  result.residentAfterStream = above();

  QElapsedTimer timer;
  timer.start();
  const double cpu = ThreadCpuSeconds();
  terminal.ChooseView(1 - view);
  terminal.ShowNow();
  result.switchCpuSeconds = ThreadCpuSeconds() - cpu;
  result.switchSeconds = Seconds(timer);
  ReturnFreeMemory();
  result.residentAfterSwitch = above();

  widgets::ResponseLine& line = terminal.responseLine();
  result.samplesMatch = SamplesMatch(line, sent, notation::ViewOf(view == 1));
  terminal.ChooseView(view);
  result.samplesMatch = result.samplesMatch && SamplesMatch(line, sent, notation::ViewOf(view == 0));
  terminal.ChooseView(1 - view);
  return result;
}

TakeOutResult MeasureTakeOut(WiredTerminal& terminal, std::string_view sent) {
  widgets::ResponseLine& line = terminal.responseLine();
  const notation::View view = notation::ViewOf(terminal.state().bAscii);
  TakeOutResult result;
  line.setFocus();
  result.selectAllCopy = Measure([&] {
    Key(&line, Qt::Key_A, Qt::ControlModifier);
    Key(&line, Qt::Key_C, Qt::ControlModifier);
  });
  result.copiesMatch = ClipboardHolds(sent, view);
  result.copyAll = Measure([&] { line.copyAll(); });
  result.copiesMatch = result.copiesMatch && ClipboardHolds(sent, view);
  QGuiApplication::clipboard()->clear();

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("received.bin"));
  QString failure;
  result.save = Measure([&] { failure = window::SaveBytes(path, terminal.state().strReceived.view()); });
  QFile file(path);
  result.fileMatches = failure.isEmpty() && file.open(QIODevice::ReadOnly) &&
                       file.size() == static_cast<qint64>(sent.size()) &&
                       file.readAll() == QByteArray(sent.data(), static_cast<qsizetype>(sent.size()));
  line.setCursorPosition(line.length());
  return result;
}

}  // namespace rx
