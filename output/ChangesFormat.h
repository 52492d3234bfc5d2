// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "format/SafeText.h"
#include "store/Changes.h"

#include <QString>

#include <vector>

namespace shoprank {

// The morning report: for every check its last search and the change, as a table, CSV or JSON lines.
QString ChangesText(const std::vector<CheckChange> &changes, OutputFormat format);

} // namespace shoprank
