// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <cstddef>
#include <string>
#include <string_view>

#include "line/TypedLine.h"
#include "widgets/LineWidget.h"

namespace widgets {

// The output line: the editable line. It keeps the text as characters (4
// bytes each, see line::TypedLine) and has no length limit; a caret blink
// repaints the caret alone.
//
// Editing: typing and input-method composition; Backspace, Delete and their
// word forms; Cut, Copy, Paste, Select All, Undo and Redo by key and from the
// context menu; middle-click pastes the primary selection where the system
// has one; text dropped onto it. Every change that is not the input method's
// own (setText, insert, replace, cut, undo, redo) ends a composition, in the
// input method too.
//
// It reports an edit session rather than every focus change: gotFocus when
// the focus comes to it from elsewhere in the window, lostFocus when the focus
// goes on to another control of the window. Focus that leaves only for the
// menu bar, a menu, a message box or another application comes back without
// either report, so a line the user is editing is neither committed nor
// selected again behind their back.
class OutputLine : public LineWidget {
  Q_OBJECT

 public:
  explicit OutputLine(QWidget* parent = nullptr);
  ~OutputLine() override;

  std::u32string text() const { return model_.TextCopy(); }
  // Replaces the text (not an edit: nothing to undo); the caret goes to the end.
  void setText(std::u32string_view text);
  // The same for Latin-1 text, one character per byte.
  void setLatin1Text(std::string_view text);
  std::u32string selectedText() const { return model_.SelectedText(); }
  // Counts every change of the text, setText included: the same revision is
  // the same text.
  std::size_t revision() const { return model_.LastChange().revision; }

  void cut();
  void paste();
  void undo();
  void redo();
  // Inserts as the user would, replacing the selection: one step to undo.
  void insert(const QString& text);
  void replace(std::size_t start, std::size_t end, const QString& text) override;

  const line::TypedLine& model() const { return model_; }
  QString textIn(std::size_t from, std::size_t to) const override;
  QMenu* createContextMenu() override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  void gotFocus();
  void lostFocus();

 protected:
  QByteArray textFor(std::size_t from, std::size_t to) const override;
  std::size_t textGeneration() const override { return revision(); }
  void changed() override;
  bool takesKey(const QKeyEvent* event) const override;
  bool caretShown() const override { return hasFocus() && caretShown_; }

  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void focusMoved(QWidget* now);
  void restartBlink();
  void announceTextChange(const QString& replaced = QString());
  void removeSelection();
  void endComposition();
  // Sets the whole text through `set`, ending a composition first and telling
  // assistive technology what was replaced.
  template <typename SetModel>
  void replaceWhole(SetModel set);
  void replaceAroundCaret(int start, int length, std::u32string_view commit);
  void pasteFrom(QClipboard::Mode mode);

  line::TypedLine model_;
  QTimer blinkTimer_;
  bool caretShown_ = true;
  bool editing_ = false;       // between gotFocus and lostFocus
  std::size_t announced_ = 0;  // the model's change last told to assistive technology
  QMetaObject::Connection focusWatch_;
};

}  // namespace widgets
