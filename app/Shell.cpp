#include "app/Shell.h"

#include <QDesktopServices>

namespace shoprank {

bool ShellOpen(const QUrl &url) {
    return QDesktopServices::openUrl(url);
}

} // namespace shoprank
