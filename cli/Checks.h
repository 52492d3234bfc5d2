#pragma once

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace shoprank {

// One check of a batch file: a keyword, a seller nick, and the mode.
struct Check {
    QString keyword;
    QString seller;
    bool popular = false;
    int line = 0; // where it stands in the file, from 1
};

// The checks of a batch file: one a line, keyword TAB nick [TAB popular]; lines starting with # and blank
// lines are skipped. The file is UTF-8 (a byte-order mark is allowed), or GBK as Chinese Windows writes it.
// A malformed line makes the whole file refused, with its line number: a long list is better not started
// than half run.
std::variant<std::vector<Check>, QString> ReadChecks(const QByteArray &file);

// The checks whose place in the list (from 0) modulo n is k-1.
std::vector<Check> ShardOf(const std::vector<Check> &checks, int k, int n);

} // namespace shoprank
