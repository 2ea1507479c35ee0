// SPDX-License-Identifier: GPL-3.0-or-later
#include "XServer.h"

#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The xcb reply functions hand over memory from malloc, which the caller has to release with free,
// so the deleter is std::free rather than delete.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Deduces the reply type, so callers can wrap a call directly. A null reply is fine: the pointer
// is then empty, its deleter does not run, and callers test it before use.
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
    // A child can be destroyed between the tree query and this one. Its reply is then null and the
    // window is left out.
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
  // Blocks until Xvfb reports its number, which also means that clients can connect from here on.
  // A line "7" becomes the display ":7".
  const auto number = xvfb_.readLine(60s);
  if (!number || number->empty()) throw std::runtime_error("the environment did not come up: Xvfb did not start");
  display_ = ":" + *number;
}

// SIGTERM rather than the SIGKILL a RunningProgram ends with: Xvfb then
// removes its lock file and socket, which would otherwise pile up in /tmp.
XServer::~XServer() {
  // The result of the wait is ignored here, where Stop() throws: an exception leaving a destructor
  // would end the test process.
  xvfb_.signal(SIGTERM);
  xvfb_.waitForExit(10s);
}

void XServer::Stop() {
  xvfb_.signal(SIGTERM);
  if (!xvfb_.waitForExit(10s)) throw std::runtime_error("Xvfb did not end");
}

namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

Connection Connect(const std::string& display) {
  // xcb_connect returns an object even when it fails, and that too must be disconnected. Owning it
  // before the check releases it when the throw below happens.
  Connection connection(xcb_connect(display.c_str(), nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(connection.get()) != 0) throw std::runtime_error("cannot connect to " + display);
  return connection;
}

xcb_window_t TheMappedWindow(xcb_connection_t* connection, std::chrono::milliseconds limit) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<xcb_window_t> mapped;
  // None and several both count as not ready, so a passing extra window only delays the answer.
  // The windows are looked at once before the deadline is, so even a zero limit gets one try.
  while ((mapped = MappedTopLevels(connection, root)).size() != 1) {
    if (std::chrono::steady_clock::now() >= deadline) {
      throw std::runtime_error(std::to_string(mapped.size()) + " mapped top-level windows, not one");
    }
    std::this_thread::sleep_for(20ms);
  }
  return mapped.front();
}

}  // namespace

void XServer::ToTheWindow(Act act, std::chrono::milliseconds limit) const {
  const Connection connection = Connect(display_);
  // Found over a connection of its own, so the request below comes from another client than the
  // window's owner.
  const xcb_window_t window = TheMappedWindow(connection.get(), limit);
  if (act == Act::DestroyWindow) {
    xcb_destroy_window(connection.get(), window);
  } else {
    xcb_kill_client(connection.get(), window);
  }
  // A round trip: the server has carried out the request when the reply comes.
  std::free(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
}

bool XServer::WindowPainted(std::chrono::milliseconds limit) const {
  const Connection connection = Connect(display_);
  // Taken before the wait for the window, so both waits share one limit. The loop below still
  // looks at the pixels once if the window used up all of it.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const xcb_window_t window = TheMappedWindow(connection.get(), limit);
  do {
    const auto geometry =
        Own(xcb_get_geometry_reply(connection.get(), xcb_get_geometry(connection.get(), window), nullptr));
    // No geometry means the window has gone or the connection broke, so waiting longer is
    // pointless. A missing image is merely tried again.
    if (!geometry) return false;
    const auto image = Own(xcb_get_image_reply(connection.get(),
                                               xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                             geometry->width, geometry->height, UINT32_MAX),
                                               nullptr));
    if (image && image->depth >= 24) {
      const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
      const auto count = static_cast<std::size_t>(xcb_get_image_data_length(image.get())) / 4;
      std::set<std::uint32_t> colours;
      // The mask drops the byte above the 24 colour bits, so padding cannot pass for another
      // colour. The scan stops at the third colour instead of reading the whole image.
      for (std::size_t i = 0; i < count && colours.size() < 3; ++i) colours.insert(pixels[i] & 0xFFFFFF);
      if (colours.size() >= 3) return true;
    }
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

std::vector<std::string> XServer::IconSizesOfTheWindow(std::chrono::milliseconds limit) const {
  const Connection connection = Connect(display_);
  const xcb_window_t window = TheMappedWindow(connection.get(), limit);
  const char name[] = "_NET_WM_ICON";
  const auto atom = Own(
      xcb_intern_atom_reply(connection.get(), xcb_intern_atom(connection.get(), 0, sizeof name - 1, name), nullptr));
  if (!atom) throw std::runtime_error("no atom _NET_WM_ICON");
  // Width, height and width x height pixels, for each icon in turn.
  const auto icons = Own(xcb_get_property_reply(
      connection.get(), xcb_get_property(connection.get(), 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, UINT32_MAX / 4),
      nullptr));
  std::vector<std::string> sizes;
  // A window without the property answers with format 0 and gives an empty list, not an error.
  if (!icons || icons->format != 32) return sizes;
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(icons.get()));
  const auto count = static_cast<std::size_t>(xcb_get_property_value_length(icons.get())) / 4;
  // Each step skips two size words and the pixels: a 16x16 icon at 0 puts the next at 2 + 256 =
  // 258, and a 24x24 there ends at 836. The product is widened to size_t first, so it does not
  // wrap at 32 bits. The condition keeps both size words inside the data.
  for (std::size_t at = 0; at + 2 <= count; at += 2 + std::size_t{values[at]} * values[at + 1]) {
    sizes.push_back(std::to_string(values[at]) + "x" + std::to_string(values[at + 1]));
  }
  return sizes;
}
