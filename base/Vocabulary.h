// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words ShopRank has for how a check came out and how it moved, each defined once with one function
// for its words: every list, table, CSV, JSON, message, digest and workbook says them the same way.
// Two kinds of words: texts for people, in the user's language, and fixed field words for programs (CSV
// and JSON), which never change.

#include "base/Check.h"
#include "base/SearchEnd.h"
#include "base/Visibility.h"

#include <QString>

#include <optional>
#include <vector>

namespace shoprank {

// What a check came to, at a glance.
enum class CheckStatus {
    Found,         // the seller's shop is in the results
    NotFound,      // every page read, and read right, without the shop
    Failed,        // a page could not be fetched or read: whatever was found before is no full answer
    Uncertain,     // not found, but a page could not be read right: no verdict
    Stopped,       // stopped before the end
    SignedOut,     // the marketplace asked for a sign-in
    Blocked,       // the marketplace showed a verification page or refused (HTTP 403/429)
    LayoutChanged, // a page the layout cannot read
};

// The status of a search that ended so: whether it found the seller, and whether a page of it could not
// be read right. The one rule for a search that runs now and for one kept in the database.
CheckStatus StatusOf(SearchEnd end, bool found, bool uncertain);

// found, not found, failed, could not tell, stopped.
QString StatusText(CheckStatus status);
// found, not_found, failed, uncertain, stopped, signed_out, blocked, layout_changed: one style (snake_case)
// for every machine word and key ShopRank writes.
QString StatusWord(CheckStatus status);
// What the person can do about it: empty for a status that needs nothing.
// Who reads the words: a person in the window (or a chat group), who is told the window's buttons; or
// someone at a shell, who is told the commands.
enum class Reader { Person, Shell };
QString StatusAdvice(CheckStatus status, Reader reader = Reader::Shell);
// A check ended without an answer because a page could not be fetched or read, or the marketplace did not
// answer it (a sign-in, a verification, a changed layout): failed in every count.
bool IsFailed(CheckStatus status);
// A check ended without an answer: failed (IsFailed), or could not tell.
bool IsTroubled(CheckStatus status);

// How a check moved since the comparable search before it.
struct Change {
    enum Kind {
        Up,        // a better rank by `places`
        Down,      // a worse rank by `places`
        Same,      // the same best rank, or not found either time
        New,       // found now, not found before
        Lost,      // found before, not now
        First,     // nothing to compare with
        Uncertain, // not found now, but a page could not be read or the search did not end: no verdict
        Failed,    // the search failed: nothing to tell
    };
    Kind kind = First;
    int places = 0;
    std::optional<int> previousBest;
    std::optional<int> best; // of the search itself

    // At least `threshold` places up or down, newly found, lost, or not to be told.
    bool moved(int threshold) const;
};

// The change from `previousBest` (none: no comparable search before) to `best`. `certain` is false when the
// current search is not comparable itself (IsComparable): not found there is no verdict.
Change ChangeBetween(const std::optional<std::optional<int>> &previousBest, const std::optional<int> &best,
                     bool certain);
// The change of a check that came out with `status` (none: as a search kept) against its comparable search
// before, when it `hadPrevious` one: Failed for a failed check, Uncertain for one that could not tell and
// found nothing.
Change ChangeOfBest(std::optional<CheckStatus> status, bool hadPrevious, std::optional<int> previousBest,
                    std::optional<int> best);

// One search of a series as the change walk sees it.
struct SearchPoint {
    std::optional<int> best; // none: not found
    bool comparable = false;
    // Whether not found means not found: a tracked shop's rank in a search made before it was tracked is
    // known only within the first 100. A comparable search that does not know leaves nothing to compare with.
    bool known = true;
};
// The change of each search of a series against the comparable one before it, oldest first: the one walk
// back over searches that are no verdict (failed, stopped, a page not read right), for a check's trend, its
// sparkline and a tracked shop's ranks alike.
template <typename T, typename PointOf>
std::vector<Change> ChangesAlong(const std::vector<T> &searches, const PointOf &pointOf) {
    std::vector<Change> changes;
    changes.reserve(searches.size());
    std::optional<std::optional<int>> baseline;
    for (const T &search : searches) {
        const SearchPoint point = pointOf(search);
        changes.push_back(ChangeBetween(baseline, point.best, point.comparable));
        if (point.comparable)
            baseline = point.known ? std::optional<std::optional<int>>(point.best) : std::nullopt;
    }
    return changes;
}

// ↑3, ↓12, =, and the words for new, lost, first, could not tell, failed.
QString ChangeMark(const Change &change);
// For CSV and JSON: a signed number of places (positive: better), or new, lost, first, uncertain, failed.
QString ChangeField(const Change &change);

// "visibility 62 (↑4 since last time)", or without the change when there is none; empty without a score.
QString VisibilityText(const Visibility &visibility);

// Who a check looks for, as people read it: the shop's nick, or for an item "item 1234567" and its latest
// title when known (cut to a line's length).
QString TargetText(const QString &seller, const QString &title = {});

// A price as the page gave it ("59.00", "¥59", "49.00-69.00"): its first amount, in fen. None: no amount.
std::optional<qint64> PriceFen(const QString &price);
// "¥59" or "¥59.90".
QString PriceText(qint64 fen);
// How a price moved: "¥59 → ¥49 (-17%)".
QString PriceMoveText(qint64 beforeFen, qint64 afterFen);

// 普通搜索 / 人气宝贝.
QString ModeText(Mode mode);
// normal / popular.
QString ModeWord(Mode mode);
// 电脑 / 手机.
QString DeviceText(Device device);
// How a check's search is said: its ordering (普通搜索, 人气宝贝), and 手机 when the phone's is searched
// ("普通搜索 · 手机"); a computer's, as every search was before, says only its ordering.
QString CheckModeText(const Check &check);
QString ModeText(Mode mode, Device device);
// computer / phone: the word every output and file writes.
QString DeviceWord(Device device);
// The device a word names: computer or phone (pc and mobile too); none for another word.
std::optional<Device> DeviceOfWord(const QString &word);

// How the checks of a list or a run stand: one count each, the same for the overview's line, a digest's
// headline, the workbook and the command line. A newly found check is new, not up; a check that failed or
// could not tell is troubled whatever its rank did.
struct RunCounts {
    int checks = 0;
    int up = 0;
    int fresh = 0; // newly found
    int down = 0;
    int lost = 0;
    int troubled = 0; // failed or could not tell

    // One check, as it came out and moved; a check never searched is counted as a check only.
    void add(std::optional<CheckStatus> status, Change::Kind kind);
};
// up 3 · new 1 · down 2 · lost 1 · failed/could not tell 1
QString CountsText(const RunCounts &counts);
// 20 keywords · up 3 · new 1 · down 2 · lost 1 · failed/could not tell 1
QString CountsLine(const RunCounts &counts);

} // namespace shoprank
