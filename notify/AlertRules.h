// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "base/Vocabulary.h"

#include <QDateTime>
#include <QFlags>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shoprank {

// A price that moved between a check's comparable searches: of the check's own item, or of a tracked shop's
// item in them (the same item both times).
struct PriceChange {
    QString who; // the tracked shop's nick; empty: the check's own
    qint64 beforeFen = 0;
    qint64 afterFen = 0;
    // Whole percent of the price before, rounded toward zero: -16 for ¥59 → ¥49.
    int percent() const { return beforeFen > 0 ? int((afterFen - beforeFen) * 100 / beforeFen) : 0; }
};

// One check of the list after a run, as the alerts see it.
struct CheckOutcome {
    QString keyword;
    QString seller; // a nick, or "item:NUMBER"
    QString title;  // an item's title as this run found it
    QString group;
    bool popular = false;
    bool phone = false; // searched as the phone's buyers do
    // A comparable search (same keyword, seller and mode) existed before this one.
    bool hadPrevious = false;
    std::optional<int> previousBest;            // none: the seller was not found then
    std::optional<int> best;                    // none: not found, or the search failed
    CheckStatus status = CheckStatus::NotFound; // never Stopped: a stopped check tells nothing
    QString reason;                             // why it failed or could not tell, in words
    // The shops that entered and left the first `rivalsTop` places since the comparable search before;
    // read only when a rule asks for them.
    int rivalsTop = 0;
    QStringList rivalsEntered;
    QStringList rivalsLeft;
    // The prices that moved since the comparable search before; read only when a rule asks for them.
    QList<PriceChange> prices;
};

// The largest threshold a rule takes.
inline constexpr int kLargestThreshold = 100000;

// What makes a check worth a line in the digest. Each rule can be switched off.
struct AlertRules {
    std::optional<int> topN = 10;   // entered or left the top N
    std::optional<int> movedBy = 5; // moved by at least this many places, up or down
    bool newlyFound = true;
    bool lost = true;
    bool failed = true; // failed, or could not tell
    // A shop entered or left the first N places of the check's search (off by default).
    std::optional<int> rivalsTop;
    // A tracked shop cut the price of an item in the check's search by at least N percent (off by default).
    std::optional<int> priceCut;

    bool operator==(const AlertRules &) const = default;

    QJsonObject toJson() const;
    // Refuses a rule that is not usable, naming it.
    static Result<AlertRules> fromJson(const QJsonObject &json);
    // Why these rules cannot be kept: a threshold outside 1..kLargestThreshold.
    Done check() const;
};

// The list's rules, and those of groups that want their own.
struct AlertRuleSet {
    AlertRules defaults;
    QHash<QString, AlertRules> groups;

    const AlertRules &rulesFor(const QString &group) const;
    bool operator==(const AlertRuleSet &) const = default;

    QJsonObject toJson() const;
    // Refuses rules that are not usable, naming the first.
    static Result<AlertRuleSet> fromJson(const QJsonObject &json);
    // Kept rules as they can be used: one that is not usable (written by hand, or by an older program)
    // keeps its default, and a warning says which; a run's message is never lost for it.
    static AlertRuleSet fromJsonOrDefaults(const QJsonObject &json, QStringList &warnings);
    Done check() const;
};

enum class Rule : unsigned {
    EnteredTop = 0x01,
    LeftTop = 0x02,
    MovedUp = 0x04,
    MovedDown = 0x08,
    NewlyFound = 0x10,
    Lost = 0x20,
    Failed = 0x40,    // failed or could not tell
    Rivals = 0x80,    // a shop entered or left the first places
    PriceCut = 0x100, // a tracked shop cut a price
};
using Rules = QFlags<Rule>;
Q_DECLARE_OPERATORS_FOR_FLAGS(Rules)

// How a check's rank changed since its last comparable search.
Change ChangeOf(const CheckOutcome &check);

// One line of a digest: a check and the rules it fired.
struct DigestItem {
    CheckOutcome check;
    Rules rules;
    int topN = 0;      // the thresholds the rules used, for the words
    int movedBy = 0;   //
    QDateTime runTime; // the run it comes from: older when kept from a message that could not be sent
    // It went out once without an answer: the group may have it already.
    bool mayRepeat = false;
    int priceCut = 0; // the price rule's percent, for the words

    Change change() const { return ChangeOf(check); }
    // Places moved up (negative: down); 0 unless both ranks are known.
    int places() const;
    // Identifies the check across runs.
    QString key() const;
};

// Everything a run has to tell, most important first.
struct Digest {
    QDateTime runTime;
    QList<DigestItem> items;
    // News of the run beside its checks, said once in its headline (a page layout updated by itself).
    QString notice;
    // Every check of the run with a verdict, for the visibility score of the checks a channel hears of:
    // its score now and at its comparable search before (none: no such search).
    struct Seen {
        QString group;
        QString seller;
        int now = 0;
        std::optional<int> before;
    };
    QList<Seen> seen;
    // The visibility of `seen`.
    Visibility visibility() const;

    // Its items counted as every list counts its checks.
    RunCounts counts() const;

    // Adds the items of an older digest that could not be sent: each run's item of a check goes out, however
    // the check moved since (26 → 12 kept, then 12 → 20: both are told). The same run's item is taken once.
    void carry(const Digest &older);
    // Puts the items in order: failed, lost, out of the top N, into the top N, new, then by places moved.
    void sort();
};

// The digest of a run, or nothing when no rule fired: then no message is sent at all.
std::optional<Digest> Evaluate(const QList<CheckOutcome> &outcomes, const AlertRuleSet &rules,
                               const QDateTime &runTime = QDateTime::currentDateTime());
std::optional<Digest> Evaluate(const QList<CheckOutcome> &outcomes, const AlertRules &rules,
                               const QDateTime &runTime = QDateTime::currentDateTime());

} // namespace shoprank
