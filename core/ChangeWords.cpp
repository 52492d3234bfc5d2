// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ChangeWords.h"

#include "results/ResultTable.h"

#include <QCoreApplication>
#include <QStringList>

namespace shoprank {

// Puts a search result into one line of text for the rank panel. RankPanelText chooses the main
// text, a rank or the not-found sentence, and gathers notes that its `within` helper adds in
// brackets. PageList joins page numbers with a translated separator and names the suspect pages in
// a not-found text.
QString PageList(const std::vector<int> &pages) {
    QStringList numbers;
    for (const int page : pages)
        numbers << QString::number(page);
    return numbers.join(QCoreApplication::translate("Rank", ", ", "between page numbers"));
}

QString RankPanelText(const CheckResult &result) {
    const auto within = [](const QString &text, const QStringList &notes) {
        return notes.isEmpty()
                   ? text
                   : QCoreApplication::translate("Rank", "%1 (%2)")
                         .arg(text, notes.join(QCoreApplication::translate("Rank", ", ", "between notes")));
    };
    const bool complete = result.end == SearchEnd::LastPage;
    // A search that stopped early may have missed rows, so its change is dropped here for both
    // branches below. The reference keeps the temporary optional alive until the function returns.
    const std::optional<Change> &change = complete ? result.change : std::nullopt;
    if (!result.found()) {
        QString text = QCoreApplication::translate("SearchController", "Your rank was not found yet");
        // A "not found" that rests on pages this program could not read is no verdict: say which.
        if (!result.suspectPages.empty())
            return within(text, {QCoreApplication::translate("Rank", "pages %1 could not be read completely")
                                     .arg(PageList(result.suspectPages))});
        // Reached only without suspect pages: a row on an unread page is not called lost.
        if (change && change->kind == Change::Lost)
            return within(text, {QCoreApplication::translate("Rank", "lost, rank %1 last time")
                                     .arg(change->previousBest.value_or(0))});
        return text;
    }
    // The panel keeps the rank of the last row found, as it showed during the search.
    const int last = result.ranks.back();
    QStringList notes;
    // Both back() and the dereference of best() rely on found() having been true, that is, on at
    // least one rank.
    if (const int best = *result.best(); best != last)
        notes << QCoreApplication::translate("Rank", "best %1").arg(best);
    if (change) {
        switch (change->kind) {
        case Change::Up:
        case Change::Down:
            notes << QCoreApplication::translate("Rank", "%1 since last time").arg(ChangeMark(*change));
            break;
        case Change::Same:
            notes << QCoreApplication::translate("Rank", "same as last time");
            break;
        case Change::New:
            notes << ChangeMark(*change);
            break;
        // Other kinds, such as Lost, add nothing beside a rank that was found.
        default:
            break;
        }
    }
    return within(ResultTable::rankText(last), notes);
}

} // namespace shoprank
