// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/app/XServer.h"

#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Own(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

// The top-level windows a user would see: the root's viewable children. With
// no window manager on this server, a program's main window is one of them.
std::vector<xcb_window_t> MappedTopLevels(xcb_connection_t* connection, xcb_window_t root) {
  std::vector<xcb_window_t> mapped;
  const auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
  if (!tree) return mapped;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    const auto attributes =
        Own(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr));
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) mapped.push_back(children[i]);
  }
  return mapped;
}

}  // namespace

bool XServer::Installed() { return access(CORVANE_XVFB, X_OK) == 0; }

// -displayfd 1: Xvfb takes the first free display number and writes it to
// its standard output once it accepts clients.
XServer::XServer() : xvfb_(CORVANE_XVFB, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"}) {
  const auto number = xvfb_.readLine(10s);
  if (!number || number->empty()) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + *number;
}

// SIGTERM rather than the SIGKILL a RunningProgram ends with: Xvfb then
// removes its lock file and socket, which would otherwise pile up in /tmp.
XServer::~XServer() {
  xvfb_.signal(SIGTERM);
  xvfb_.waitForExit(10s);
}

void XServer::Stop() {
  xvfb_.signal(SIGTERM);
  if (!xvfb_.waitForExit(10s)) throw std::runtime_error("Xvfb did not end");
}

void XServer::ToTheWindow(Act act, std::chrono::milliseconds limit) const {
  const auto connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>(
      xcb_connect(display_.c_str(), nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(connection.get()) != 0) throw std::runtime_error("cannot connect to " + display_);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<xcb_window_t> mapped;
  while ((mapped = MappedTopLevels(connection.get(), root)).size() != 1) {
    if (std::chrono::steady_clock::now() >= deadline) {
      throw std::runtime_error(std::to_string(mapped.size()) + " mapped windows on " + display_ + ", not one");
    }
    std::this_thread::sleep_for(20ms);
  }
  if (act == Act::DestroyWindow) {
    xcb_destroy_window(connection.get(), mapped.front());
  } else {
    xcb_kill_client(connection.get(), mapped.front());
  }
  // A round trip: the server has carried out the request when the reply comes.
  std::free(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
}
