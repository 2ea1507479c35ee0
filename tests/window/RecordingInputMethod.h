// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>

#include <QObject>
#include <QPointer>
#include <QString>

namespace window {

// An input method as Qt's platform plugins see one, standing in for a real
// one (IBus) that a test cannot run: it holds a composition, shows it in the
// focused widget, commits it when Qt asks and, as IBus does, when the focus
// moves on; reset() drops it. Loaded by Qt itself, through QT_IM_MODULE set
// to kKey before the application starts (on xcb: the offscreen platform has
// no input methods).
class RecordingInputMethod : public QPlatformInputContext {
  Q_OBJECT

 public:
  static constexpr const char* kKey = "corvane-recording";
  // The one Qt made, or null when Qt did not load it.
  static RecordingInputMethod* instance();

  RecordingInputMethod();
  ~RecordingInputMethod() override;

  bool isValid() const override { return true; }
  void reset() override;
  void commit() override;
  void setFocusObject(QObject* object) override;

  // Shows `text` as the composition in the focused widget, as typing into
  // the input method does.
  void compose(const QString& text);
  const QString& composition() const { return composition_; }
  int resets() const { return resets_; }

 private:
  void commitTo(QObject* object);

  QPointer<QObject> focus_;
  QString composition_;
  int resets_ = 0;
};

class RecordingInputMethodPlugin : public QPlatformInputContextPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE "RecordingInputMethod.json")

 public:
  QPlatformInputContext* create(const QString& key, const QStringList& params) override;
};

}  // namespace window
