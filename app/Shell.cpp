// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Shell.h"

#include <QDesktopServices>

namespace shoprank {

bool ShellOpen(const QUrl &url) {
    return QDesktopServices::openUrl(url);
}

} // namespace shoprank
