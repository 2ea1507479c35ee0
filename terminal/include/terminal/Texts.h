// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "corvane/version.h"
#include "terminal/AppTitle.h"

// The texts of the program's messages, titles and help: the controller's,
// and those of the window's own commands (Save), as the window depends on
// the terminal. The text lines word their copy failures in widgets/ (its
// src/Texts.h), as they do not. What a component says about its own
// failures it words where it finds them: the settings' refusals
// (SettingsText.cpp), the reasons an open fails (the serial library's
// OpenFailure.cpp) and a save fails (the window's SaveBytes.cpp).
namespace terminal::texts {

inline constexpr const char* kAppTitle = terminal::kAppTitle;  // title of boxes that name none

inline constexpr const char* kNoPortsTitle = "Tarvil";
// The sentence, then a line for each port that has a device and failed.
inline std::string NoPorts(const std::vector<std::string>& failures) {
  std::string text = "There are no available comm ports on this computer.";
  for (const auto& failure : failures) text += "\r\n" + failure;
  return text;
}

// Status panels 1, 2 and 4, and the caption of the Connect command.
inline constexpr const char* kConnected = "Connected";
inline constexpr const char* kDisconnected = "Disconnected";
inline constexpr const char* kConnectCaption = "&Connect";
inline constexpr const char* kDisconnectCaption = "Dis&connect";
inline std::string PortPanel(int port) { return "COM" + std::to_string(port); }
inline constexpr const char* kAsciiPanel = "ASCII";
inline constexpr const char* kHexPanel = "HEX";

// What a menu command changed, told to a screen reader: status panels'
// texts, in the status bar's order ("Disconnected, COM1").
inline std::string CommandNews(const std::vector<std::string>& panels) {
  std::string news;
  for (const auto& panel : panels) news += (news.empty() ? "" : ", ") + panel;
  return news;
}

// One port's failure in the no-port message: "Com2: " and the description.
inline std::string PortFailure(int port, const std::string& description) {
  return "Com" + std::to_string(port) + ": " + description;
}

// The first line of every message about a port that failed; the reason follows
// on the next line.
inline std::string PortNotAvailable(int port) { return "Com" + std::to_string(port) + " is not available."; }

inline constexpr const char* kOutOfMemory = "Corvane ran out of memory and could not finish this.";
inline constexpr const char* kCouldNotFinish = "Corvane could not finish this.";
inline std::string OutOfMemoryWhileReceiving(int port, std::size_t kept) {
  return "Corvane ran out of memory while receiving. Com" + std::to_string(port) +
         " was closed, so nothing more comes in. The " + std::to_string(kept) +
         " bytes received are kept; Clear beside the response line frees the memory.";
}

// A Save that failed: the file's name as the ASCII view shows it, then why.
inline std::string NotSaved(const std::string& file, const std::string& reason) {
  return "The received bytes could not be saved to " + file + ".\r\n" + reason;
}

inline constexpr const char* kHelpTitle = "Help";
inline constexpr const char* kHelp = "Corvane Program -- Help is in readme file.";
inline constexpr const char* kAboutTitle = "Help About";
inline constexpr const char* kAbout = "Corvane Program Version " CORVANE_VERSION;

}  // namespace terminal::texts
