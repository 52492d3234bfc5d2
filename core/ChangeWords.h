// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "core/CheckResult.h"
#include "store/Changes.h"

#include <QString>

namespace shoprank {

// How ShopRank words a search that ended for a person, in the user's language (the window's is always
// Chinese); the words of a status, a change and a mode are base/Vocabulary.h's.

// The rank panel after a search: the rank of the last row found, the best when that is another, and how
// the best moved since the comparable search before — told only of a search that read every page. A
// "not found" says why it is no verdict when a page could not be read, or what was lost.
//   你的排名是 7（比上次 ↑3）   你的排名是 1000（最佳 81）   目前没有搜索到你的排名（掉出，上次第 7 名）
QString RankPanelText(const CheckResult &result);

// The pages as a person lists them: "3、5" in Chinese.
QString PageList(const std::vector<int> &pages);

} // namespace shoprank
