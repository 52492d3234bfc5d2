#pragma once

#include <QString>

namespace shoprank {

// The folder that keeps history.txt and the program's other files. A copy of the program in a folder
// of its own (unpacked somewhere, or the build tree) keeps them beside itself, so that it can be carried
// around whole; an installed copy cannot write there and keeps them in the user's data folder
// (~/.local/share/ShopRank), created when missing. Folders under /usr belong to the system and are
// never written while running, even by root. The application name must be set before.
QString DataFolderFor(const QString &programFolder);

// DataFolderFor() the running program's own folder.
QString DataFolder();

} // namespace shoprank
