// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace shoprank {

// The checks of a list file (the batch file of shoprank-cli): one a line, keyword TAB nick [TAB popular];
// lines starting with # and blank lines are skipped. The file is UTF-8 (a byte-order mark is allowed), or
// GBK as Chinese Windows writes it. A malformed line makes the whole file refused, with its line number: a
// long list is better not started than half run.
Result<std::vector<Check>> ReadCheckFile(const QByteArray &file);

// The checks of the list file at `path` ("-": standard input); why not, with the file's name.
Result<std::vector<Check>> ReadCheckFileAt(const QString &path);

// The checks as such a file: one line each, keyword TAB nick, and TAB popular for the popular ordering.
QString CheckFileText(const std::vector<Check> &checks);

// The longest keyword or shop nick a check may have, in characters. A search keyword of a few dozen
// characters is already long, and a nick is shorter; 100 leaves room, while a whole pasted text is no
// keyword and would only bloat every table, file and message it goes into.
inline constexpr int kLongestCheckText = 100;

// Why a text cannot be a check's keyword or nick (`what` names which, in words): empty, longer than
// kLongestCheckText, holding a control character, or with characters GBK cannot hold (the marketplace and
// the history speak GBK; they would go out as "?").
Done CheckTextProblem(const QString &text, const QString &what);
QString KeywordWord(); // "keyword", in the user's language
QString NickWord();    // "seller nick"

// Why a check cannot be searched for: CheckTextProblem() of its keyword or of its nick.
Done CheckProblem(const Check &check);

// Why a text cannot name a group (of the list, or of an alert channel): a control character (a line break,
// a tab, NUL), which would break the list's files and the timer's command line, or more than
// kLongestCheckText characters. Empty is no group, and fine.
Done GroupProblem(const QString &group);

// The items whose place in the list (from 0) modulo n is k-1: one slice of a long list.
template <typename T> std::vector<T> ShardOf(const std::vector<T> &items, int k, int n) {
    std::vector<T> shard;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (int(i % std::size_t(n)) == k - 1)
            shard.push_back(items[i]);
    return shard;
}

} // namespace shoprank
