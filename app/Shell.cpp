#include "app/Shell.h"

#include <QDesktopServices>

namespace shoprank {

void ShellOpen(const QUrl &url) {
    QDesktopServices::openUrl(url);
}

} // namespace shoprank
