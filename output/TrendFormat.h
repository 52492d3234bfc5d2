// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "format/SafeText.h"
#include "store/Trend.h"

#include <QString>

namespace shoprank {

// The trend as text, one line (or JSON object) per search, oldest first: its local time, the seller's best
// rank (empty when not found), all the seller's ranks, the pages read, how it ended, whether a page of it
// could not be read right (uncertain), the machine it ran on. With `withTracked`, one more column per
// tracked shop: its best rank in that search (">100" in a search before the shop was tracked that kept no
// row of it), and a last one naming the shops tracked only after that search.
QString TrendText(const Trend &trend, OutputFormat format, bool withTracked);

} // namespace shoprank
