// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "terminal/MainWindow.h"
#include "terminal/WindowEvent.h"

class QAction;
class QLabel;
class QPushButton;

namespace widgets {
class OutputLine;
class ResponseLine;
}  // namespace widgets

namespace window {

class CommandCue;

// The main window: builds the controls and menus, reports every event through
// the event handler and carries out what it is asked. It decides nothing.
class QtMainWindow : public QMainWindow, public terminal::MainWindow {
  Q_OBJECT

 public:
  using EventHandler = std::function<void(const terminal::WindowEvent&)>;

  explicit QtMainWindow(QWidget* parent = nullptr);
  ~QtMainWindow() override;

  void setEventHandler(EventHandler handler);
  // Names the device behind port n (1 to 4) in its menu item's tooltip and
  // accessible description.
  void setPortDevice(int n, const QString& device);

  // Delivers Load. Call before show(); when it has ended the program, the
  // window must not be shown.
  void load();
  bool ended() const { return ended_; }

  // Whether the window draws its own title bar (the title and a close
  // button), which it does once shown where Qt would draw the frame itself,
  // with minimize and maximize buttons the window must not have.
  bool drawsOwnTitleBar() const { return titleBar_ != nullptr; }

  // Shown, the window decides on its title bar (see drawsOwnTitleBar).
  void setVisible(bool visible) override;

  std::u32string OutputText() const override;
  void SetOutputText(std::string_view text) override;
  bool OutputEdited() const override;
  void ShowReceived(const bytes::ByteLog& bytes, notation::View view) override;
  void ReceivedChanged() override;
  std::size_t TextLength(terminal::TextLine line) const override;
  void SetSelStart(terminal::TextLine line, std::size_t start) override;
  void SetSelLength(terminal::TextLine line, std::size_t length) override;
  void SetStatusPanel(int panel, std::string_view text) override;
  void SetConnectCaption(std::string_view caption) override;
  void SetMenuChecked(terminal::MenuGroup group, int index, bool checked) override;
  void SetMenuEnabled(terminal::MenuGroup group, int index, bool enabled) override;
  void SetSendEnabled(bool enabled) override;
  void CommandDone(std::string_view news) override;
  void ShowMessage(std::string_view text, terminal::MessageIcon icon, std::string_view title) override;
  void EndProgram() override;

  // For tests that drive the real window.
  widgets::OutputLine* outputLine() const { return txtTextOut_; }
  widgets::ResponseLine* responseLine() const { return txtResponse_; }
  QPushButton* sendButton() const { return btnSend_; }
  QPushButton* clearButton(int index) const { return index == terminal::kClearOutput ? btnClearOut_ : btnClearResp_; }
  QAction* menuAction(terminal::MenuGroup group, int index) const;
  QAction* connectAction() const { return mnuConnect_; }
  QString statusPanel(int panel) const;
  // In place of the wait before a command's focus cue, a screen reader's on
  // the event loop's clock: the wait starts when a command has run, and ends
  // by calling `done`.
  void setCueWait(std::function<void(std::function<void()> done)> wait);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* titleBar_ = nullptr;

  void drawOwnTitleBar();
  void buildControls();
  void buildMenus();
  void buildStatusBar();
  void addGroup(QMenu* menu, terminal::MenuGroup group);
  void deliver(const terminal::WindowEvent& event);
  void saveReceived();
  void copyFailed(const QString& reason);
  int px(int twips) const;

  EventHandler handler_;
  CommandCue* cue_;
  widgets::OutputLine* txtTextOut_ = nullptr;
  widgets::ResponseLine* txtResponse_ = nullptr;
  QPushButton* btnSend_ = nullptr;
  QPushButton* btnClearOut_ = nullptr;
  QPushButton* btnClearResp_ = nullptr;
  QAction* mnuConnect_ = nullptr;
  QLabel* panels_[terminal::kStatusPanelCount] = {};
  std::map<std::pair<terminal::MenuGroup, int>, QAction*> menuItems_;
  const bytes::ByteLog* received_ = nullptr;
  // The output line's revision as of the last SetOutputText; none before it.
  std::optional<std::size_t> committed_;
  bool ended_ = false;
};

}  // namespace window
