// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramIcon.h"

#include <QDirIterator>

namespace app {

QIcon ProgramIcon() {
  QIcon icon;
  // Each directory directly under :/icons adds its corvane.png; with none there, the icon returned
  // is null.
  QDirIterator sizes(QStringLiteral(":/icons"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (sizes.hasNext()) icon.addFile(sizes.next() + QStringLiteral("/corvane.png"));
  return icon;
}

}  // namespace app
