// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartupLimits.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/WindowSystemHints.h"

namespace app {
namespace {

// Under X11 the idle window holds 12 descriptors (3 of them the standard
// ones), one more with the port open; saving takes one for the file and the
// save dialog some to watch and list the folder. 32 leaves room for those.
constexpr rlim_t kDescriptorsNeeded = 32;

// Those open already (inherited ones included) take numbers under the limit
// too, so the limit must leave room for them and the needed ones besides.
rlim_t OpenDescriptors() {
  rlim_t open = 0;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(fds)) open += entry->d_name[0] != '.' ? 1 : 0;
    ::closedir(fds);
    return open - 1;  // the directory's own
  }
  return open;
}

void RaiseSoftLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t wanted = OpenDescriptors() + kDescriptorsNeeded;
  if (limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(limit.rlim_max, wanted);
  setrlimit(RLIMIT_NOFILE, &limit);
}

// Opens as many as are needed, then gives them back: counting what is open
// would miss a limit set below the numbers already in use.
bool CanOpen(rlim_t count) {
  std::vector<int> opened;
  while (opened.size() < count) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) break;
    opened.push_back(fd);
  }
  const bool enough = opened.size() == count;
  for (const int fd : opened) ::close(fd);
  return enough;
}

QtMessageHandler previousHandler = nullptr;
QStringList loggedWhileConnecting;

void ExitOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (previousHandler != nullptr) {
    previousHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
  if (type != QtFatalMsg) {
    loggedWhileConnecting << message;
    return;
  }
  std::fputs("corvane: cannot start: the window system could not be reached (see above)\n", stderr);
  for (const QString& hint : WindowSystemHints(loggedWhileConnecting, qEnvironmentVariable("WAYLAND_DISPLAY"))) {
    std::fprintf(stderr, "corvane: %s\n", qPrintable(hint));
  }
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

bool EnoughDescriptors() {
  RaiseSoftLimit();
  if (CanOpen(kDescriptorsNeeded)) return true;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  std::fprintf(stderr,
               "corvane: cannot start: it needs %llu file descriptors free, and the limit of %llu open files "
               "leaves fewer; raise it (ulimit -n)\n",
               static_cast<unsigned long long>(kDescriptorsNeeded), static_cast<unsigned long long>(limit.rlim_cur));
  return false;
}

FatalQtErrorsExit::FatalQtErrorsExit() { previousHandler = qInstallMessageHandler(ExitOnFatal); }

FatalQtErrorsExit::~FatalQtErrorsExit() {
  qInstallMessageHandler(previousHandler);
  loggedWhileConnecting.clear();
}

}  // namespace app
