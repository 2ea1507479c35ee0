// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingInputMethod.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>

namespace window {
namespace {

// The constructor sets this and the destructor nulls it, so a test can reach the object Qt creates
// through the plugin.
RecordingInputMethod* current = nullptr;

}  // namespace

RecordingInputMethod* RecordingInputMethod::instance() { return current; }

RecordingInputMethod::RecordingInputMethod() { current = this; }

RecordingInputMethod::~RecordingInputMethod() { current = nullptr; }

void RecordingInputMethod::reset() {
  ++resets_;
  composition_.clear();
}

void RecordingInputMethod::commit() { commitTo(focus_); }

void RecordingInputMethod::setFocusObject(QObject* object) {
  // The widget losing the focus gets its text before focus_ moves on; naming the same object again
  // leaves the composition open.
  if (object != focus_) commitTo(focus_);
  focus_ = object;
}

void RecordingInputMethod::compose(const QString& text) {
  composition_ = text;
  // The preedit cursor stands after the last character, at 2 for a text of two, and length 1 makes
  // it visible.
  QInputMethodEvent event(text, {{QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1, {}}});
  if (QObject* target = QGuiApplication::focusObject()) QCoreApplication::sendEvent(target, &event);
}

void RecordingInputMethod::commitTo(QObject* object) {
  if (composition_.isEmpty() || object == nullptr) return;
  QInputMethodEvent event;
  event.setCommitString(composition_);
  // Emptied before the event goes out, so a commit() or reset() the widget triggers while handling
  // it finds nothing to deliver twice.
  composition_.clear();
  QCoreApplication::sendEvent(object, &event);
}

QPlatformInputContext* RecordingInputMethodPlugin::create(const QString& key, const QStringList&) {
  return key == QLatin1String(RecordingInputMethod::kKey) ? new RecordingInputMethod : nullptr;
}

}  // namespace window
