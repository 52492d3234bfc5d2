// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rank database as the Excel workbook a seller hands on: the overview of the checks, every search,
// the notes and a chart per check with the tracked shops beside it (report/Workbook.h writes it).

#include "base/Check.h"
#include "base/Result.h"
#include "report/Workbook.h"
#include "store/RankStore.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace shoprank {

// Which part of the rank database a workbook holds.
struct WorkbookRequest {
    // These checks, in this order. When none are given: the listed checks of `group`, or else the whole
    // list; and when nothing is listed at all, every check the database holds searches of.
    std::vector<Check> checks;
    std::optional<QString> group;
    // The searches and the notes from this local date on. The overview's columns (the best rank ever, the
    // change of the latest search) look at every search, as the overview does.
    std::optional<QDate> since;
    bool charts = true;
};

// The workbook's content, read from `store` (the searches and the notes) and from `list` (the list of
// checks with their groups, and the tracked shops with since when): `store` itself when null. A shared
// store is read with this machine's list, as the trend is. A few queries, however many checks. Fails when
// the request names no check.
Result<Report> ReadReport(RankStore &store, const WorkbookRequest &request, RankStore *list = nullptr);

// ReadReport() written at `path` (WriteWorkbook).
Done WriteReport(const QString &path, RankStore &store, const WorkbookRequest &request,
                 RankStore *list = nullptr);

} // namespace shoprank
