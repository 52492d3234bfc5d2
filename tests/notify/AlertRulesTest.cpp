// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/AlertRules.h"
#include "tests/notify/NotifyTestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace shoprank {
namespace {

using test::Failed;
using test::Moved;

// Checks which alert rules a rank check fires, how the fired ones are sorted and counted in a
// digest, and how rule sets are stored as JSON and read back. A table of single checks is run
// twice, once with the default rules and once with every rule off. Later tests evaluate whole
// runs, give a group its own rules, and compare strict reading of JSON with reading that falls
// back to defaults. Small builders make the outcomes, among them first checks that have no earlier
// result to compare with.
CheckOutcome First(std::optional<int> now) {
    CheckOutcome c = Moved(QStringLiteral("first"), std::nullopt, now);
    c.hadPrevious = false;
    return c;
}

// The earlier best rank is cleared as well as the flag, so the outcome holds no trace of a
// previous check. Such a failure still fires, unlike a first check that gives a rank or finds
// nothing.
CheckOutcome FirstFailed() {
    CheckOutcome c = Failed(QStringLiteral("first"), CheckStatus::Failed, QStringLiteral("timed out"));
    c.hadPrevious = false;
    c.previousBest.reset();
    return c;
}

// Rank 1 is best, so a falling number is a move up. In the table, 12 to 9 enters the top 10 but
// moves only 3, so one rule fires; 15 to 3 crosses the line and moves 12, so two do. 30 to 25
// shows that a move of exactly 5 counts. The kind of change is given even where no rule fires.
struct RuleCase {
    const char *name;
    CheckOutcome check;
    Rules fired; // none: no digest at all
    Change::Kind change;
};

// Default rules: top 10, moved by 5 or more, newly found, lost, failed.
const RuleCase RuleCases[] = {
    {"TopNIn", Moved(QStringLiteral("k"), 12, 9), Rule::EnteredTop, Change::Up},
    {"TopNOut", Moved(QStringLiteral("k"), 8, 11), Rule::LeftTop, Change::Down},
    {"MovedUp", Moved(QStringLiteral("k"), 30, 25), Rule::MovedUp, Change::Up},
    {"MovedDown", Moved(QStringLiteral("k"), 20, 32), Rule::MovedDown, Change::Down},
    {"MovedUpIntoTopN", Moved(QStringLiteral("k"), 15, 3), Rule::EnteredTop | Rule::MovedUp, Change::Up},
    {"MovedLessThanN", Moved(QStringLiteral("k"), 20, 24), {}, Change::Down},
    {"SameRank", Moved(QStringLiteral("k"), 4, 4), {}, Change::Same},
    {"New", Moved(QStringLiteral("k"), std::nullopt, 40), Rule::NewlyFound, Change::New},
    {"NewInTopN", Moved(QStringLiteral("k"), std::nullopt, 4), Rule::NewlyFound | Rule::EnteredTop,
     Change::New},
    {"Lost", Moved(QStringLiteral("k"), 30, std::nullopt), Rule::Lost, Change::Lost},
    {"LostFromTopN", Moved(QStringLiteral("k"), 3, std::nullopt), Rule::Lost | Rule::LeftTop, Change::Lost},
    {"StillNotFound", Moved(QStringLiteral("k"), std::nullopt, std::nullopt), {}, Change::Same},
    {"Failed", Failed(QStringLiteral("k"), CheckStatus::Failed, QStringLiteral("timed out")), Rule::Failed,
     Change::Failed},
    {"Uncertain", Failed(QStringLiteral("k"), CheckStatus::Uncertain, QStringLiteral("login page")),
     Rule::Failed, Change::Uncertain},
    {"First", First(2), {}, Change::First},
    {"FirstNotFound", First(std::nullopt), {}, Change::First},
    {"FirstFailed", FirstFailed(), Rule::Failed, Change::Failed},
};

class RuleTable : public testing::TestWithParam<RuleCase> {};

// The fired rules are compared as a whole set, so an extra rule fails the case just as a missing
// one does.
TEST_P(RuleTable, FiresExactlyItsRules) {
    const RuleCase &c = GetParam();
    const QDateTime runTime = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    const std::optional<Digest> digest = Evaluate({c.check}, AlertRules{}, runTime);
    // Checked before the early return, because a change has a kind whether or not it is worth a
    // message.
    EXPECT_EQ(ChangeOf(c.check).kind, c.change);
    if (!c.fired) {
        EXPECT_FALSE(digest.has_value()) << "nothing fired, so no message at all";
        return;
    }
    ASSERT_TRUE(digest.has_value());
    // An ASSERT, since front() on an empty list would be undefined.
    ASSERT_EQ(digest->items.size(), 1);
    const DigestItem &item = digest->items.front();
    EXPECT_EQ(item.rules, c.fired);
    EXPECT_EQ(item.change().kind, c.change);
    EXPECT_EQ(item.runTime, runTime);
    EXPECT_EQ(item.check.keyword, c.check.keyword);
    // The item carries the limit it was judged by, which is looked at only when a top rule fired.
    if (c.fired & (Rule::EnteredTop | Rule::LeftTop)) {
        EXPECT_EQ(item.topN, 10);
    }
}

TEST_P(RuleTable, NothingFiresWhenEveryRuleIsOff) {
    // The values go by position: topN, movedBy, newlyFound, lost, failed, rivalsTop, priceCut. An
    // empty optional switches a numeric rule off. A field added in the middle would shift the
    // meaning of each such list in these tests.
    const AlertRules off{std::nullopt, std::nullopt, false, false, false, std::nullopt, std::nullopt};
    EXPECT_FALSE(Evaluate({GetParam().check}, off).has_value());
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleTable, testing::ValuesIn(RuleCases),
                         [](const testing::TestParamInfo<RuleCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(AlertRules, NothingMovedMeansNoDigest) {
    // 20 to 22 stays under the 5 needed, and the first check at rank 1 has nothing to compare
    // with, so it does not count as entering the top.
    const QList<CheckOutcome> quiet{Moved(QStringLiteral("a"), 3, 3), Moved(QStringLiteral("b"), 20, 22),
                                    Moved(QStringLiteral("c"), std::nullopt, std::nullopt), First(1)};
    EXPECT_FALSE(Evaluate(quiet, AlertRules{}).has_value());
    EXPECT_FALSE(Evaluate({}, AlertRules{}).has_value());
}

TEST(AlertRules, MostImportantFirstAndCounted) {
    const QList<CheckOutcome> run{
        Moved(QStringLiteral("small move"), 30, 25),
        Moved(QStringLiteral("big move"), 60, 20),
        Moved(QStringLiteral("new"), std::nullopt, 44),
        Moved(QStringLiteral("into top"), 11, 10),
        Moved(QStringLiteral("out of top"), 10, 11),
        Moved(QStringLiteral("lost"), 50, std::nullopt),
        Failed(QStringLiteral("unsure"), CheckStatus::Uncertain, {}),
        Failed(QStringLiteral("failed"), CheckStatus::Failed, QStringLiteral("reset")),
    };
    // The run is listed in exactly the reverse of the expected order, so a digest that kept the
    // input order would fail. Trouble comes first, then losses, then gains; of the two plain
    // moves, the one by 40 places goes before the one by 5.
    const std::optional<Digest> digest = Evaluate(run, AlertRules{});
    ASSERT_TRUE(digest.has_value());
    QStringList order;
    for (const DigestItem &item : digest->items)
        order << item.check.keyword;
    EXPECT_EQ(order.join(u','),
              QStringLiteral("failed,unsure,lost,out of top,into top,new,big move,small move"));
    const RunCounts counts = digest->counts();
    // Counts go by kind of change and not by rule, so entering the top is counted as up.
    EXPECT_EQ(counts.up, 3); // into top, big move, small move
    EXPECT_EQ(counts.fresh, 1);
    EXPECT_EQ(counts.down, 1);
    EXPECT_EQ(counts.lost, 1);
    // Failed and uncertain checks are counted together.
    EXPECT_EQ(counts.troubled, 2);
}

TEST(AlertRules, GroupsHaveTheirOwnRules) {
    AlertRuleSet set;
    // Here the group's limit is 3, with movedBy and failed switched off.
    set.groups.insert(QStringLiteral("女装"),
                      AlertRules{3, std::nullopt, true, true, false, std::nullopt, std::nullopt});
    CheckOutcome inGroup = Moved(QStringLiteral("dress"), 5, 2);
    inGroup.group = QStringLiteral("女装");
    const CheckOutcome plain = Moved(QStringLiteral("shoe"), 5, 2);
    CheckOutcome failedInGroup = Failed(QStringLiteral("hat"), CheckStatus::Failed, {});
    failedInGroup.group = QStringLiteral("女装");

    const std::optional<Digest> digest = Evaluate({inGroup, plain, failedInGroup}, set);
    ASSERT_TRUE(digest.has_value());
    // From 5 to 2 crosses the group's limit of 3. Under the defaults the same move lies wholly
    // inside the top 10 and is only 3 places, so the shoe stays quiet.
    ASSERT_EQ(digest->items.size(), 1) << "top 10 and 'failed' are off or not crossed where they apply";
    EXPECT_EQ(digest->items.front().check.keyword, QStringLiteral("dress"));
    EXPECT_EQ(digest->items.front().topN, 3);
}

TEST(AlertRules, JsonRoundTrip) {
    AlertRuleSet set;
    set.defaults = AlertRules{std::nullopt, 3, false, true, true, std::nullopt, std::nullopt};
    set.groups.insert(QStringLiteral("女装"),
                      AlertRules{20, std::nullopt, true, false, false, std::nullopt, std::nullopt});
    const QByteArray stored = QJsonDocument(set.toJson()).toJson();
    auto back = AlertRuleSet::fromJson(QJsonDocument::fromJson(stored).object());
    ASSERT_TRUE(back.ok()) << back.reason().toStdString();
    EXPECT_EQ(*back, set);
    // The null has to be written out because an absent rule reads as its default: without it, a
    // top rule that was switched off would come back as 10.
    EXPECT_EQ(set.toJson().value(QStringLiteral("rules")).toObject().value(QStringLiteral("top_n")),
              QJsonValue(QJsonValue::Null))
        << "a rule switched off is stored as null";

    // Rules an earlier version kept in camelCase read as today's.
    auto earlier = AlertRuleSet::fromJson(
        QJsonDocument::fromJson(
            R"({"rules":{"topN":7,"movedBy":2,"newlyFound":false,"rivalsTop":5,"priceCut":3}})")
            .object());
    ASSERT_TRUE(earlier.ok()) << earlier.reason().toStdString();
    // lost and failed are not in the JSON above and come out true, their defaults.
    EXPECT_EQ(earlier->defaults, (AlertRules{7, 2, false, true, true, 5, 3}));
}

TEST(AlertRules, BadJsonIsRefusedWithAReason) {
    // One bad value each: text, zero and a fraction for numbers, text and a number for switches,
    // and a list where groups need an object.
    const char *bad[] = {
        R"({"rules":{"topN":"ten"}})",  R"({"rules":{"movedBy":0}})",
        R"({"rules":{"topN":2.5}})",    R"({"rules":{"lost":"yes"}})",
        R"({"rules":{},"groups":[1]})", R"({"rules":{},"groups":{"g":{"failed":1}}})",
    };
    for (const char *json : bad) {
        auto rules = AlertRuleSet::fromJson(QJsonDocument::fromJson(json).object());
        ASSERT_FALSE(rules.ok()) << json;
        EXPECT_FALSE(rules.reason().isEmpty());
    }
}

// Kept rules that cannot be used keep their defaults, each said once; rules that cannot be used are never
// kept.
TEST(AlertRules, AnUnusableKeptRuleKeepsItsDefaultAndSaysSo) {
    QStringList warnings;
    const AlertRuleSet read = AlertRuleSet::fromJsonOrDefaults(
        QJsonDocument::fromJson(
            R"({"rules":{"topN":-5,"movedBy":3,"lost":"yes"},"groups":{"g":{"failed":1},"h":7}})")
            .object(),
        warnings);
    // Only the bad value falls back, not the whole rule set, so movedBy beside it keeps its 3.
    EXPECT_EQ(read.defaults.topN, AlertRules{}.topN);
    EXPECT_EQ(read.defaults.movedBy, 3) << "what can be used is used";
    EXPECT_EQ(read.defaults.lost, AlertRules{}.lost);
    EXPECT_EQ(read.rulesFor(QStringLiteral("g")).failed, AlertRules{}.failed);
    // The four are topN, lost, failed in group g, and group h, which is a number instead of an
    // object.
    ASSERT_EQ(warnings.size(), 4) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("“topN”")));
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("default is used")));

    AlertRuleSet bad;
    bad.defaults.topN = -5;
    EXPECT_FALSE(bad.check().ok());
    // Put back to a valid value so that the next refusal can only come from the group.
    bad.defaults.topN = 10;
    bad.groups.insert(QStringLiteral("g"),
                      AlertRules{std::nullopt, 0, true, true, true, std::nullopt, std::nullopt});
    ASSERT_FALSE(bad.check().ok());
    // The message uses the stored name moved_by, while the warning above repeats topN as it was
    // spelled in the JSON.
    EXPECT_TRUE(bad.check().reason().contains(QStringLiteral("“moved_by”")))
        << bad.check().reason().toStdString();
}

} // namespace
} // namespace shoprank
