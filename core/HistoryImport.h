// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/RankStore.h"

#include <QByteArray>
#include <QLocale>

#include <vector>

namespace shoprank {

// The searches an existing history file tells of, for a rank database that starts empty. A long line
// gives its seller, mode, keyword, rank, page and time; lines of the same search (same seller, mode and
// keyword, ranks going up, within half an hour) make one search. A short line (rank 1, no time) belongs
// to the next long line of its keyword; without one it is skipped, as is a line whose time cannot be read.
struct HistoryImport {
    std::vector<RankStore::ImportedSearch> searches;
    int importedLines = 0;
    int skippedLines = 0;
};

// Times are read in the system locale's form (the one the lines were written in), and in the zh_CN and C
// forms.
HistoryImport ReadHistoryForImport(const std::vector<QByteArray> &lines,
                                   const QLocale &system = QLocale::system());

// When the rank database holds no search yet and the history holds lines, the searches they tell of are
// imported, so a seller's past is not left behind — whichever program opens the database first.
Done ImportHistoryIfEmpty(RankStore &store, const std::vector<QByteArray> &historyLines);

} // namespace shoprank
