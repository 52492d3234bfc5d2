// SPDX-License-Identifier: GPL-3.0-or-later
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

// The files of a data folder. Their names are spelled here and nowhere else.
struct DataFiles {
    QString folder;
    QString history;  // history.txt: the seller's ranks as lines, as the program always kept them
    QString database; // shoprank.sqlite: every search
    QString settings; // shoprank.conf: what the user sets by hand
    QString pages;    // pages/: the pages the program could not read, kept for a report
    QString runLock;  // checks.lock: held while the list of checks is run
    QString windows;  // windows.ini: the windows' places and the check last searched

    // The files of `folder`.
    static DataFiles in(const QString &folder);
    // The files beside a history file given by path (the command line's --history); the database may be
    // elsewhere too (--db).
    static DataFiles beside(const QString &historyFile, const QString &databaseFile = {});
};

} // namespace shoprank
