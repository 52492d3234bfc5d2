// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/AlertRules.h"

#include "base/Visibility.h"

#include <QCollator>
#include <QCoreApplication>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Turns the outcomes of a run into a sorted digest, and reads, writes and checks the rules that
// decide what goes into it. Settings JSON passes through readRuleSet and readRules for both the
// strict and the lenient reader: a null warnings list makes the first unusable rule an error, a
// real list collects warnings while defaults stay. Evaluate looks up the rules for each check,
// evaluateOne sets one flag per rule that fires, and a check without flags gives no item.
// Digest::sort ranks the items by tier and then by places moved, and Digest::carry merges in
// unsent items and sorts again.
QJsonValue optionalNumber(const std::optional<int> &n) {
    return n ? QJsonValue(*n) : QJsonValue(QJsonValue::Null);
}

// A threshold: absent or null switches the rule off; otherwise a whole number of at least 1.
Result<std::optional<int>> readThreshold(const QJsonObject &json, const QString &name,
                                         std::optional<int> fallback) {
    // An absent name keeps the fallback, and only an explicit null switches the rule off. That is
    // why toJson writes null for a rule that is off: left out, top_n would come back as 10.
    if (!json.contains(name))
        return fallback;
    const QJsonValue value = json.value(name);
    if (value.isNull())
        return std::optional<int>();
    // A value that is no number becomes -1 and fails the range test. The range is tested before
    // the cast, so the cast never meets a number too large for an int; 5.0 passes, 2.5 is refused
    // because its cast gives 2.
    const double n = value.toDouble(-1);
    if (!value.isDouble() || n < 1 || n > kLargestThreshold || n != static_cast<int>(n))
        return Fail(QCoreApplication::translate(
                        "AlertRules",
                        "The alert rule “%1” needs a whole number of at least 1, or null to switch it off.")
                        .arg(name));
    return std::optional<int>(static_cast<int>(n));
}

Result<bool> readSwitch(const QJsonObject &json, const QString &name, bool fallback) {
    if (!json.contains(name))
        return fallback;
    const QJsonValue value = json.value(name);
    // Null is refused here, unlike for a threshold: a switch is turned off with false.
    if (!value.isBool())
        return Fail(
            QCoreApplication::translate("AlertRules", "The alert rule “%1” needs true or false.").arg(name));
    return value.toBool();
}

// Each field read on its own: one that is not usable is refused when `warnings` is null, else it keeps its
// default and the warning says so.
Result<AlertRules> readRules(const QJsonObject &json, QStringList *warnings) {
    // A rule is read by its name, or by the name an earlier version wrote (camelCase); a message names the
    // key as it was written.
    const auto key = [&json](const QString &name, const QString &earlier) {
        // The current name wins when both are there: beside top_n, a topN is ignored without a
        // warning.
        return !json.contains(name) && json.contains(earlier) ? earlier : name;
    };
    AlertRules rules;
    // In lenient mode a failed read leaves the field at its default and returns success, so the
    // loops below go on to the next rule. In strict mode the first failure ends them.
    const auto keep = [&](auto read, auto &field) -> Done {
        if (read)
            field = *read;
        else if (!warnings)
            return read.failure();
        else
            *warnings << QCoreApplication::translate("AlertRules",
                                                     "%1 Its default is used until it is set again.")
                             .arg(read.reason());
        return {};
    };
    // The pairs point into `rules`, so each read lands in its field directly. The field's own
    // default is passed as the fallback, which makes an absent key write back the same value.
    for (auto [name, field] : {std::pair{key(u"top_n"_s, u"topN"_s), &rules.topN},
                               std::pair{key(u"moved_by"_s, u"movedBy"_s), &rules.movedBy},
                               std::pair{key(u"rivals_top"_s, u"rivalsTop"_s), &rules.rivalsTop},
                               std::pair{key(u"price_cut"_s, u"priceCut"_s), &rules.priceCut}})
        if (Done kept = keep(readThreshold(json, name, *field), *field); !kept)
            return kept.failure();
    for (auto [name, flag] : {std::pair{key(u"newly_found"_s, u"newlyFound"_s), &rules.newlyFound},
                              std::pair{u"lost"_s, &rules.lost}, std::pair{u"failed"_s, &rules.failed}})
        if (Done kept = keep(readSwitch(json, name, *flag), *flag); !kept)
            return kept.failure();
    return rules;
}

Result<AlertRuleSet> readRuleSet(const QJsonObject &json, QStringList *warnings) {
    AlertRuleSet set;
    // A "rules" entry that is absent or not an object becomes an empty object here, so the
    // defaults stand and no warning is given.
    auto defaults = readRules(json.value(u"rules"_s).toObject(), warnings);
    if (!defaults)
        return defaults.failure();
    set.defaults = *defaults;
    const QJsonValue groups = json.value(u"groups"_s);
    // Absent groups are fine and read as none, but a null is not undefined and counts as unusable.
    if (!groups.isUndefined() && !groups.isObject()) {
        const QString why = QCoreApplication::translate(
            "AlertRules", "The alert rules of groups must be an object named by group.");
        if (!warnings)
            return Fail(why);
        *warnings << why;
        // Only the groups are given up; the list's own rules read above are kept.
        return set;
    }
    const QJsonObject byGroup = groups.toObject();
    for (auto it = byGroup.begin(); it != byGroup.end(); ++it) {
        if (!it.value().isObject()) {
            const QString why = QCoreApplication::translate(
                                    "AlertRules", "The alert rules of the group “%1” must be an object.")
                                    .arg(it.key());
            if (!warnings)
                return Fail(why);
            *warnings << why;
            // A group left out here is answered with the list's rules by rulesFor.
            continue;
        }
        QStringList groupWarnings;
        // A key the group leaves out takes the built-in default, not the list's value: with the
        // list's top_n at 20, a group that names only "lost" gets top_n 10.
        auto rules = readRules(it.value().toObject(), warnings ? &groupWarnings : nullptr);
        if (!rules)
            return Fail(
                QCoreApplication::translate("AlertRules", "Group “%1”: %2").arg(it.key(), rules.reason()));
        // Without a warnings list nothing was collected, so the loop does not run and the null
        // pointer is not touched.
        for (const QString &warning : groupWarnings)
            *warnings << QCoreApplication::translate("AlertRules", "Group “%1”: %2").arg(it.key(), warning);
        set.groups.insert(it.key(), *rules);
    }
    return set;
}

// Lower comes first in a digest.
int tier(const DigestItem &item) {
    // The kind of change is looked at before the flags: a check whose change is Lost stays in tier
    // 2 even when it has also fired LeftTop.
    switch (item.change().kind) {
    case Change::Failed:
        return 0;
    case Change::Uncertain:
        return 1;
    case Change::Lost:
        return 2;
    default:
        break;
    }
    if (item.rules & Rule::LeftTop)
        return 3;
    if (item.rules & Rule::EnteredTop)
        return 4;
    // This asks for the change, not for the NewlyFound flag, so a new check that is listed only
    // for its rivals or a price cut lands here too.
    if (item.change().kind == Change::New)
        return 5;
    return 6;
}

} // namespace

// Every rule is written, those switched off included, so that reading the object back gives the
// same rules.
QJsonObject AlertRules::toJson() const {
    return QJsonObject{{u"top_n"_s, optionalNumber(topN)},
                       {u"moved_by"_s, optionalNumber(movedBy)},
                       {u"newly_found"_s, newlyFound},
                       {u"lost"_s, lost},
                       {u"failed"_s, failed},
                       {u"rivals_top"_s, optionalNumber(rivalsTop)},
                       {u"price_cut"_s, optionalNumber(priceCut)}};
}

Result<AlertRules> AlertRules::fromJson(const QJsonObject &json) {
    return readRules(json, nullptr);
}

Done AlertRules::check() const {
    // A threshold that is off has nothing to check. The bounds are those readThreshold takes, so
    // rules that pass here can be written and read again.
    for (const auto &[name, threshold] :
         {std::pair{u"top_n"_s, topN}, std::pair{u"moved_by"_s, movedBy},
          std::pair{u"rivals_top"_s, rivalsTop}, std::pair{u"price_cut"_s, priceCut}})
        if (threshold && (*threshold < 1 || *threshold > kLargestThreshold))
            return Fail(QCoreApplication::translate(
                            "AlertRules", "The alert rule “%1” needs a whole number from 1 to %2; not %3.")
                            .arg(name)
                            .arg(kLargestThreshold)
                            .arg(*threshold));
    return {};
}

const AlertRules &AlertRuleSet::rulesFor(const QString &group) const {
    // The reference returned points into this set: it holds only while the set lives and its
    // groups are not changed.
    const auto it = groups.constFind(group);
    return it == groups.constEnd() ? defaults : *it;
}

QJsonObject AlertRuleSet::toJson() const {
    QJsonObject byGroup;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        byGroup.insert(it.key(), it.value().toJson());
    return QJsonObject{{u"rules"_s, defaults.toJson()}, {u"groups"_s, byGroup}};
}

Result<AlertRuleSet> AlertRuleSet::fromJson(const QJsonObject &json) {
    return readRuleSet(json, nullptr);
}

AlertRuleSet AlertRuleSet::fromJsonOrDefaults(const QJsonObject &json, QStringList &warnings) {
    // With a list to warn into, readRuleSet has no path that fails, so the empty set is not what a
    // bad rule leads to.
    return readRuleSet(json, &warnings).valueOr(AlertRuleSet{});
}

Done AlertRuleSet::check() const {
    if (Done ok = defaults.check(); !ok)
        return ok;
    // A QHash has no fixed order, so with several unusable groups the one that is named can differ
    // between runs.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        if (Done ok = it.value().check(); !ok)
            return Fail(
                QCoreApplication::translate("AlertRules", "Group “%1”: %2").arg(it.key(), ok.reason()));
    return {};
}

Change ChangeOf(const CheckOutcome &check) {
    // The rank counts only with status Found; one left in a check with another status is passed as
    // none.
    return ChangeOfBest(check.status, check.hadPrevious, check.previousBest,
                        check.status == CheckStatus::Found ? check.best : std::nullopt);
}

int DigestItem::places() const {
    const Change moved = change();
    // Kinds other than Up and Down give 0, so within a tier sort() puts them after the checks that
    // moved.
    return moved.kind == Change::Up ? moved.places : moved.kind == Change::Down ? -moved.places : 0;
}

QString DigestItem::key() const {
    // The separator keeps the parts from running together: without it, keyword "ab" with seller
    // "c" and keyword "a" with seller "bc" would share a key.
    return check.keyword + QChar(0x1f) + check.seller + QChar(0x1f) + (check.popular ? u'p' : u'n') +
           QChar(0x1f) + check.group;
}

RunCounts Digest::counts() const {
    RunCounts counts;
    // Counts only the checks that fired a rule, carried ones included; the other checks of the run
    // appear in `seen` alone.
    for (const DigestItem &item : items)
        counts.add(item.check.status, item.change().kind);
    return counts;
}

void Digest::carry(const Digest &older) {
    // The run time is part of this key, so only the same check of the same run counts as a
    // duplicate. Items of one check from two runs both stay.
    const auto runKey = [](const DigestItem &item) {
        return item.key() + QChar(0x1f) + QString::number(item.runTime.toMSecsSinceEpoch());
    };
    QSet<QString> present;
    present.reserve(items.size());
    for (const DigestItem &item : items)
        present.insert(runKey(item));
    // This digest's own item wins over the older copy. The older digest's `seen` and notice are
    // not taken, so visibility() keeps describing this run only.
    for (const DigestItem &item : older.items)
        if (!present.contains(runKey(item))) {
            present.insert(runKey(item));
            items.append(item);
        }
    sort();
}

Visibility Digest::visibility() const {
    std::vector<CheckVisibility> checks;
    // Built from `seen` and not from the items, so checks without news weigh in as well.
    for (const Seen &s : seen)
        checks.push_back({s.now, s.before});
    return VisibilityOf(checks);
}

void Digest::sort() {
    // Keywords in the order a person counts: 词2 before 词10.
    QCollator natural(QLocale(QLocale::Chinese, QLocale::China));
    natural.setNumericMode(true);
    // The sort is stable, so items equal in tier, places, keyword and seller keep their order, and
    // those carry() appended stay behind this run's.
    std::stable_sort(items.begin(), items.end(), [&natural](const DigestItem &a, const DigestItem &b) {
        const int ta = tier(a);
        const int tb = tier(b);
        if (ta != tb)
            return ta < tb;
        // The distance counts, not the direction: within a tier, 14 places down come before 8
        // places up.
        const int pa = std::abs(a.places());
        const int pb = std::abs(b.places());
        if (pa != pb)
            return pa > pb;
        if (const int c = natural.compare(a.check.keyword, b.check.keyword); c != 0)
            return c < 0;
        return a.check.seller < b.check.seller;
    });
}

namespace {

std::optional<DigestItem> evaluateOne(const CheckOutcome &check, const AlertRules &rules,
                                      const QDateTime &runTime) {
    DigestItem item;
    const bool failed = IsTroubled(check.status);
    // A troubled check can fire Failed but none of the rank rules: its missing rank does not show
    // that the seller dropped out.
    if (failed) {
        if (rules.failed)
            item.rules |= Rule::Failed;
    } else if (check.hadPrevious) {
        // Only a search that could tell compares; a first search has nothing to move from.
        const bool hasNow = check.status == CheckStatus::Found && check.best.has_value();
        const bool hadBefore = check.previousBest.has_value();
        const int now = hasNow ? *check.best : 0;
        const int before = hadBefore ? *check.previousBest : 0;
        if (rules.topN) {
            // No rank counts as outside the top. With topN at 10, 12 → 8 fires EnteredTop and 8 →
            // none fires LeftTop, while 8 → 3 fires neither.
            const bool inNow = hasNow && now <= *rules.topN;
            const bool inBefore = hadBefore && before <= *rules.topN;
            if (inNow != inBefore) {
                item.rules |= inNow ? Rule::EnteredTop : Rule::LeftTop;
                item.topN = *rules.topN;
            }
        }
        // With movedBy at 5, 12 → 7 fires MovedUp and 12 → 8 does not. Flags add up, so 12 → 7
        // also fires EnteredTop when topN is 10. An unmoved rank fires nothing, even if the
        // threshold were 0.
        if (rules.movedBy && hasNow && hadBefore && now != before &&
            std::abs(now - before) >= *rules.movedBy) {
            item.rules |= now < before ? Rule::MovedUp : Rule::MovedDown;
            item.movedBy = *rules.movedBy;
        }
        if (rules.newlyFound && hasNow && !hadBefore)
            item.rules |= Rule::NewlyFound;
        if (rules.lost && !hasNow && hadBefore)
            item.rules |= Rule::Lost;
    }
    // The lists of shops hold for the number of places they were gathered with, so they are
    // ignored when the rule asks for another number. This rule and the next also apply to troubled
    // checks.
    if (rules.rivalsTop && check.rivalsTop == *rules.rivalsTop &&
        (!check.rivalsEntered.isEmpty() || !check.rivalsLeft.isEmpty()))
        item.rules |= Rule::Rivals;
    // A cut has a negative percent, rounded toward zero: ¥59 → ¥49 is -16, so a rule of 16 fires
    // and one of 17 does not. Prices of the check's own item, with an empty `who`, are passed
    // over.
    if (rules.priceCut)
        for (const PriceChange &price : check.prices)
            if (!price.who.isEmpty() && -price.percent() >= *rules.priceCut) {
                item.rules |= Rule::PriceCut;
                item.priceCut = *rules.priceCut;
            }
    if (!item.rules)
        return std::nullopt;
    item.check = check;
    item.runTime = runTime;
    return item;
}

template <typename RulesFor>
std::optional<Digest> evaluate(const QList<CheckOutcome> &outcomes, const QDateTime &runTime,
                               const RulesFor &rulesFor) {
    Digest digest;
    digest.runTime = runTime;
    for (const CheckOutcome &check : outcomes) {
        if (auto item = evaluateOne(check, rulesFor(check.group), runTime))
            digest.items.append(std::move(*item));
        // Noted whether or not a rule fired. An earlier search that did not find the seller still
        // gives a score for `before`; only a missing search leaves it empty.
        if (check.status == CheckStatus::Found || check.status == CheckStatus::NotFound)
            digest.seen.append(
                {check.group, check.seller,
                 VisibilityOfRank(check.status == CheckStatus::Found ? check.best : std::nullopt),
                 check.hadPrevious ? std::optional(VisibilityOfRank(check.previousBest)) : std::nullopt});
    }
    // What was gathered in `seen` goes too: visibility alone does not make a message.
    if (digest.items.isEmpty())
        return std::nullopt;
    digest.sort();
    return digest;
}

} // namespace

std::optional<Digest> Evaluate(const QList<CheckOutcome> &outcomes, const AlertRuleSet &rules,
                               const QDateTime &runTime) {
    // The lambda names a reference as its return type, since a plain one would copy the rules for
    // each check.
    return evaluate(outcomes, runTime,
                    [&rules](const QString &group) -> const AlertRules & { return rules.rulesFor(group); });
}

std::optional<Digest> Evaluate(const QList<CheckOutcome> &outcomes, const AlertRules &rules,
                               const QDateTime &runTime) {
    // The group is ignored: one set of rules serves the whole run.
    return evaluate(outcomes, runTime, [&rules](const QString &) -> const AlertRules & { return rules; });
}

} // namespace shoprank
