// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/TerminalController.h"

#include <exception>
#include <new>

#include "AbsorbedErrors.h"
#include "notation/notation.h"
#include "terminal/MenuTree.h"
#include "terminal/Texts.h"

namespace terminal {

using terminal::MenuGroup;
using terminal::TextLine;
using terminal::WindowEvent;

// The view flag bAscii is not set here: startup() sets it on Load, before anything is rendered.
TerminalController::TerminalController(terminal::MainWindow& frmMain, terminal::SerialPort& MSComm1,
                                       bytes::ByteLog& strReceived)
    : frmMain_(frmMain), MSComm1_(MSComm1), state_{.strReceived = strReceived, .strOutput = {}} {}

// A menu command ends by telling what it changed, once its messages are gone;
// nothing when an error ended it, as its message said why.
void TerminalController::handle(const WindowEvent& event) {
  if (event.kind != WindowEvent::Kind::MenuClick && event.kind != WindowEvent::Kind::ConnectClick) {
    return deliver([&] { route(event); });
  }
  std::string news;
  deliver([&] {
    const bool wasOpen = MSComm1_.PortOpen();
    route(event);
    news = commandNews(event, wasOpen);
  });
  deliver([&] { frmMain_.CommandDone(news); });
}

// Running out of memory while the line keeps sending is the receive path's
// own failure, with its own remedy.
void TerminalController::onComm() {
  deliver([&] {
    // Running out of memory while receiving needs more than the message deliver() would show, so
    // it is caught here first. Whatever stopReceivingOutOfMemory() throws in turn still reaches
    // deliver()'s handlers.
    try {
      receive();
    } catch (const std::bad_alloc&) {
      stopReceivingOutOfMemory();
    }
  });
}

// The program's error net. Every command and every delivery reaches the
// program through here, and a failure is told here, before it could unwind
// through Qt's code, which is not exception safe: its signals and event
// dispatch would be left half done (a slot that throws is undefined
// behaviour to Qt), where AddressSanitizer sees what they leak.
template <typename Handler>
void TerminalController::deliver(Handler&& handler) {
  try {
    handler();
  } catch (const terminal::SerialError& error) {
    showFailure(error.description());
  } catch (const std::bad_alloc&) {
    showFailure(texts::kOutOfMemory);
  } catch (const std::exception& error) {
    showFailure(error.what());
  } catch (...) {
    showFailure(texts::kCouldNotFinish);
  }
}

void TerminalController::route(const WindowEvent& event) {
  switch (event.kind) {
    case WindowEvent::Kind::Load: return startup();
    case WindowEvent::Kind::Unload: return shutdown();
    case WindowEvent::Kind::OutputGotFocus: return selectAll();
    case WindowEvent::Kind::OutputLostFocus: return commit();
    case WindowEvent::Kind::SendClick: return onSend(event.index);
    case WindowEvent::Kind::ClearClick: return clear(event.index);
    case WindowEvent::Kind::ConnectClick: return toggleConnection();
    // Only a menu click leaves this switch without returning, so the group is looked at for no
    // other kind of event.
    case WindowEvent::Kind::MenuClick: break;
  }
  switch (event.group) {
    case MenuGroup::Com: return selectPort(event.index);
    // These four groups share one handler, which gets the group as well because an index alone
    // does not tell which setting was picked.
    case MenuGroup::Speed:
    case MenuGroup::DataBits:
    case MenuGroup::Parity:
    case MenuGroup::Stop: return chooseSetting(event.group, event.index);
    case MenuGroup::View: return switchView(event.index);
    case MenuGroup::Help: return help(event.index);
  }
}

// Follows the view in force at the call. switchView() relies on this: it commits in the old view,
// changes bAscii, then renders the same bytes in the new one.
std::string TerminalController::render(std::string_view bytes) const {
  return notation::Render(notation::ViewOf(state_.bAscii), bytes);
}

// A start equal to the text's length lies just after the last character.
void TerminalController::caretToEnd(TextLine line) { frmMain_.SetSelStart(line, frmMain_.TextLength(line)); }

// Visits the whole group, so the earlier check mark goes without anyone remembering it. An index
// that no item has would leave the group with no mark; switchView() rejects such an index before
// calling.
void TerminalController::checkOnly(MenuGroup group, int index) {
  for (const auto& item : terminal::MenuItems(group)) frmMain_.SetMenuChecked(group, item.index, item.index == index);
}

// Any index other than 0 and 1 does nothing.
void TerminalController::help(int index) {
  if (index == 0) {
    frmMain_.ShowMessage(texts::kHelp, terminal::MessageIcon::Information, texts::kHelpTitle);
  } else if (index == 1) {
    frmMain_.ShowMessage(texts::kAbout, terminal::MessageIcon::None, texts::kAboutTitle);
  }
}

}  // namespace terminal
