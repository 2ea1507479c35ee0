#pragma once

#include <QLineEdit>

namespace window {

// The output line: a QLineEdit that reports when it becomes, and stops being,
// the window's active control. Focus that leaves only for a menu, a message
// box or another application comes back to it without either report, so a
// line the user is editing is not committed behind their back.
class OutputLine : public QLineEdit {
  Q_OBJECT

 public:
  explicit OutputLine(QWidget* parent = nullptr);

 signals:
  void gotFocus();
  void lostFocus();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool active_ = false;
};

}  // namespace window
