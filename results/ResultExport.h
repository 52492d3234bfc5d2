#pragma once

#include "results/ResultTable.h"

#include <QByteArray>

namespace shoprank {

// The whole table as UTF-8 CSV (RFC 4180): a header row of the column captions, then one record per row,
// every record ended by CR LF.
QByteArray TableCsv(const ResultTable &table);

// The whole table as a UTF-8 JSON array of {"rank", "nick", "title", "price", "link"} objects.
QByteArray TableJson(const ResultTable &table);

// The whole table as aligned UTF-8 text for a terminal, one row per line.
QByteArray TableText(const ResultTable &table);

} // namespace shoprank
