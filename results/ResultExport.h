// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/ResultTable.h"

#include <QString>

namespace shoprank {

// The whole table as CSV (RFC 4180): a header row of the column captions, then one record per row, every
// record ended by CR LF.
QString TableCsv(const ResultTable &table);

// The whole table as a JSON array of {"rank", "nick", "title", "price", "link"} objects.
QString TableJson(const ResultTable &table);

// The whole table as aligned text for a terminal, one row per line.
QString TableText(const ResultTable &table);

} // namespace shoprank
