// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bytes/ByteLog.h"
#include "terminal/MainWindow.h"
#include "terminal/SerialPort.h"
#include "terminal/WindowEvent.h"

namespace terminal {

// The terminal's own state between events.
struct TerminalState {
  bool bAscii = true;           // true: ASCII view (escapes); false: hex view
  bytes::ByteLog& strReceived;  // every byte received since the response line was last cleared; the line shows it
  std::string strOutput;        // what Send writes: the output line as of its last commit
};

// Holds the terminal state and receives every event of the window and of the
// serial port. It refers to both and owns neither, nor the received bytes:
// the window reads those until it is gone, so their owner builds them before
// the window and the controller and takes them down after both.
//
// Invariant between events: the response line shows strReceived rendered in
// the current view (it reads the bytes here; the controller only tells it
// when they change), and the output line shows strOutput rendered in the
// current view unless the user has typed into it since the last commit.
class TerminalController {
 public:
  TerminalController(terminal::MainWindow& frmMain, terminal::SerialPort& MSComm1, bytes::ByteLog& strReceived);

  // The two entry points: every event of the window and every OnComm of the
  // port. Neither throws: they are the program's error net, where a failure
  // that no operation absorbs is told to the user and the status refreshed,
  // as the failure may have left the port in another state than the status
  // shows.
  void handle(const terminal::WindowEvent& event);
  void onComm();

  const TerminalState& state() const { return state_; }

 private:
  // Startup and status.
  void startup();
  void shutdown();
  bool FindPorts(std::vector<std::string>& failures);
  void UpdateStatus();
  std::string statusText(int panel) const;
  std::string commandNews(const terminal::WindowEvent& event, bool wasOpen) const;

  // Receiving, the output line and sending.
  void receive();
  void closePort();
  void receiveBeforeClose();
  void append(const std::string& chunk);
  void selectAll();
  void commit();
  void onSend(int index);
  void send(std::string_view txtin);

  // Views and clearing.
  void switchView(int index);
  void clear(int index);

  // Port, connection and line settings. Errors of the component, one policy:
  // selectPort and toggleConnection absorb every error (AbsorbedErrors), show
  // a failed open as a message and let nothing reach handle(); the probe in
  // FindPorts absorbs every error and only collects the failures, which
  // startup shows when no port opened. ApplySettings and the
  // menu handler absorb only the reopen's failure and show it: a failure to
  // close or to set the settings ends the operation and goes to handle(), as
  // every other handler's does.
  void selectPort(int n);
  void toggleConnection();
  void chooseSetting(terminal::MenuGroup group, int index);
  void ApplySettings(std::string_view partial);

  void help(int index);

  void route(const terminal::WindowEvent& event);
  template <typename Handler>
  void deliver(Handler&& handler);

  std::string render(std::string_view bytes) const;
  void caretToEnd(terminal::TextLine line);
  void checkOnly(terminal::MenuGroup group, int index);
  void showPortFailure(int port, const std::string& description);
  void showFailure(const std::string& description);
  void stopReceivingOutOfMemory();

  terminal::MainWindow& frmMain_;
  terminal::SerialPort& MSComm1_;
  TerminalState state_;
};

}  // namespace terminal
