// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/Digest.h"
#include "base/Visibility.h"
#include "tests/notify/NotifyTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace shoprank {
namespace {

using test::ChineseTexts;
using test::Failed;
using test::Moved;

// Turns lists of check outcomes into digests and checks how those read as a headline, as DingTalk
// and WeCom markdown, as webhook JSON and as desktop text, along with the visibility scores behind
// the headline. The tests build outcomes with Moved and Failed, pass them through Evaluate, render
// the digest and look into the resulting message. Where a length limit applies, the expected
// number of left-out items is worked out from the lines that did appear. Tests that expect Chinese
// wording load the catalogue first and keep it alive until the last text is rendered.
const QDateTime RunTime = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);

// When Evaluate returns no digest, an empty one is used, so the test fails on its expectations
// instead of reading an empty optional. The fixed RunTime keeps the result independent of the
// clock.
Digest digestOf(const QList<CheckOutcome> &checks) {
    const std::optional<Digest> digest = Evaluate(checks, AlertRules{}, RunTime);
    return digest.value_or(Digest{});
}

// Bytes that do not parse give an empty object, so a malformed message shows up as missing fields
// in the expectations that follow.
QJsonObject json(const QByteArray &bytes) {
    return QJsonDocument::fromJson(bytes).object();
}

// Both robots nest their text under "markdown" but name the field differently: "title" and "text"
// for DingTalk, "content" for WeCom. A missing level gives an empty string.
QString markdownOf(const QByteArray &message, const char *field) {
    return json(message)
        .value(QStringLiteral("markdown"))
        .toObject()
        .value(QString::fromLatin1(field))
        .toString();
}

// U+202E, the right-to-left override, has the Unicode category Format and not Control, so the loop
// cannot catch it and it is searched for separately. With lineEndsAllowed only '\n' is let
// through; '\r' and '\t' still count as controls.
bool hasControl(const QString &text, bool lineEndsAllowed) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control && !(lineEndsAllowed && c == u'\n'))
            return true;
    return text.contains(QChar(0x202e));
}

TEST(Digest, HeadlineAndChangesInChinese) {
    ChineseTexts chinese;
    ASSERT_TRUE(chinese.loaded());
    const Digest digest = digestOf({Moved(QStringLiteral("up"), 12, 9), Moved(QStringLiteral("down"), 8, 20),
                                    Moved(QStringLiteral("gone"), 30, std::nullopt)});
    // The visibility is the mean of the three scores. Now: ranks 9 and 20 score 66 and 38, not
    // found 0, so 104 / 3 gives 35. Before: ranks 12, 8 and 30 scored 57, 70 and 23, so 150 / 3
    // gives 50, hence ↓15.
    EXPECT_EQ(
        DigestHeadline(digest),
        QStringLiteral("ShopRank：3 个关键词排名变化（上升 1 · 新进 0 · 下降 1 · 掉出 1 · 失败/无法确定 0）"
                       " · 可见度 35（比上次 ↓15）"));

    const struct {
        CheckOutcome check;
        const char *text;
    } changes[] = {
        {Moved(QStringLiteral("k"), 9, 6), "↑3"},
        {Moved(QStringLiteral("k"), 8, 20), "↓12"},
        {Moved(QStringLiteral("k"), std::nullopt, 6), "新进"},
        {Moved(QStringLiteral("k"), 6, std::nullopt), "掉出"},
        {Failed(QStringLiteral("k"), CheckStatus::Failed, {}), "失败"},
        {Failed(QStringLiteral("k"), CheckStatus::Uncertain, {}), "无法确定"},
    };
    // Failed builds a check with previous rank 3 and no present rank, the same shape as a lost
    // one, so the last two rows show that the status decides before the ranks do. A smaller rank
    // is better: 9 to 6 is ↑3.
    for (const auto &c : changes)
        EXPECT_EQ(ChangeText(DigestItem{c.check, {}, 0, 0, RunTime}), QString::fromUtf8(c.text));
}

TEST(Digest, DingTalkAndWeComBodies) {
    const Digest digest =
        digestOf({Moved(QStringLiteral("连衣裙"), 12, 4), Moved(QStringLiteral("T恤"), 5, 30)});
    const QJsonObject dingtalk = json(DingTalkMessage(digest));
    EXPECT_EQ(dingtalk.value(QStringLiteral("msgtype")).toString(), QStringLiteral("markdown"));
    EXPECT_EQ(markdownOf(DingTalkMessage(digest), "title"), DigestHeadline(digest));
    const QString text = markdownOf(DingTalkMessage(digest), "text");
    EXPECT_TRUE(text.contains(DigestHeadline(digest)));
    EXPECT_TRUE(text.contains(QStringLiteral("- ↑8 **连衣裙** · 小店A: 12 → 4"))) << text.toStdString();
    // The input has these two the other way round, so the order comes from the digest: a fall from
    // 5 to 30 is listed before a rise from 12 to 4.
    EXPECT_LT(text.indexOf(QStringLiteral("T恤")), text.indexOf(QStringLiteral("连衣裙")))
        << "out of the top 10 first";

    const QJsonObject wecom = json(WeComMessage(digest));
    EXPECT_EQ(wecom.value(QStringLiteral("msgtype")).toString(), QStringLiteral("markdown"));
    const QString content = markdownOf(WeComMessage(digest), "content");
    EXPECT_TRUE(content.contains(QStringLiteral("**T恤**"))) << content.toStdString();
    EXPECT_FALSE(content.contains(MoreItemsText(1))) << "it fits whole";
}

TEST(Digest, WeComContentIsCutAtAWholeLineWithin4096Bytes) {
    ChineseTexts chinese;
    ASSERT_TRUE(chinese.loaded());
    QList<CheckOutcome> checks;
    // All checks share one seller, so no shop headings appear and each item takes exactly one
    // line, which the counting below relies on.
    for (int i = 0; i < 300; ++i)
        checks << Moved(QStringLiteral("中文关键词%1号").arg(i), 100 + i, 20);
    const Digest digest = digestOf(checks);
    ASSERT_EQ(digest.items.size(), 300);

    const QString content = markdownOf(WeComMessage(digest), "content");
    // The limit counts UTF-8 bytes, in which each of these Chinese characters takes three, while
    // QString::size() counts UTF-16 units.
    EXPECT_LE(content.toUtf8().size(), WeComContentLimit);
    // The content is the headline, the items and the tail. With the first and last taken off, what
    // remains is the number of items shown; if that were 60, the tail would have to say 240.
    QStringList lines = content.split(u'\n');
    const QString tail = lines.takeLast();
    lines.removeFirst(); // the headline
    const int shown = static_cast<int>(lines.size());
    EXPECT_EQ(tail, QStringLiteral("…及另外 %1 项").arg(300 - shown));
    for (int i = 0; i < shown; ++i) // every line kept whole, in order
        EXPECT_EQ(lines[i], QStringLiteral("- ") + ItemLine(digest.items[i], TextStyle::Markdown));
    // One more line would not have fitted with its tail.
    const qsizetype oneMore =
        content.toUtf8().size() - tail.toUtf8().size() +
        (QStringLiteral("- ") + ItemLine(digest.items[shown], TextStyle::Markdown)).toUtf8().size() + 1 +
        MoreItemsText(300 - shown - 1).toUtf8().size();
    // The sum takes away the present tail, adds the next item's line with its newline, and adds a
    // tail whose count is one lower. That tail is measured anew because its number can lose a
    // digit, as from 100 to 99.
    EXPECT_GT(oneMore, WeComContentLimit);
}

TEST(Digest, WebhookCarriesEveryFieldAndReadsBack) {
    CheckOutcome popular = Moved(QStringLiteral("包包"), 12, 4);
    popular.popular = true;
    popular.group = QStringLiteral("箱包");
    const Digest digest =
        digestOf({popular, Moved(QStringLiteral("gone"), 5, std::nullopt),
                  Moved(QStringLiteral("new"), std::nullopt, 7),
                  Failed(QStringLiteral("broken"), CheckStatus::Failed, QStringLiteral("connection reset")),
                  Failed(QStringLiteral("unsure"), CheckStatus::Uncertain, QStringLiteral("login page"))});
    const QJsonObject root = json(WebhookMessage(digest));
    // QDateTime compares points in time, so the message may write the time in another zone than
    // RunTime has.
    EXPECT_EQ(QDateTime::fromString(root.value(QStringLiteral("run_time")).toString(), Qt::ISODateWithMs),
              RunTime);
    const QJsonObject counts = root.value(QStringLiteral("counts")).toObject();
    // "changed" counts all five items, the failed and uncertain ones among them; "failed" puts
    // those two kinds together, one of each here.
    EXPECT_EQ(counts.value(QStringLiteral("changed")).toInt(), 5);
    EXPECT_EQ(counts.value(QStringLiteral("failed")).toInt(), 2);

    // Looking items up by keyword keeps these checks independent of the order in which the digest
    // lists them.
    QHash<QString, QJsonObject> byKeyword;
    for (const auto &item : root.value(QStringLiteral("items")).toArray())
        byKeyword.insert(item[QStringLiteral("keyword")].toString(), item.toObject());
    const QJsonObject bag = byKeyword.value(QStringLiteral("包包"));
    EXPECT_EQ(bag.value(QStringLiteral("seller")).toString(), QStringLiteral("小店A"));
    EXPECT_EQ(bag.value(QStringLiteral("mode")).toString(), QStringLiteral("popular"));
    EXPECT_EQ(bag.value(QStringLiteral("group")).toString(), QStringLiteral("箱包"));
    EXPECT_EQ(bag.value(QStringLiteral("previous_rank")).toInt(), 12);
    EXPECT_EQ(bag.value(QStringLiteral("rank")).toInt(), 4);
    // "change" is a number for a move between two ranks, here 12 − 4 = 8, and a word otherwise.
    // Comparing QJsonValues makes the string "8" fail.
    EXPECT_EQ(bag.value(QStringLiteral("change")), QJsonValue(8));
    EXPECT_EQ(bag.value(QStringLiteral("status")).toString(), QStringLiteral("found"));
    EXPECT_EQ(byKeyword.value(QStringLiteral("gone")).value(QStringLiteral("change")).toString(),
              QStringLiteral("lost"));
    // isNull() is false for a missing key, which Qt reports as undefined, so "rank" has to be
    // present and hold null.
    EXPECT_TRUE(byKeyword.value(QStringLiteral("gone")).value(QStringLiteral("rank")).isNull());
    EXPECT_EQ(byKeyword.value(QStringLiteral("new")).value(QStringLiteral("change")).toString(),
              QStringLiteral("new"));
    const QJsonObject broken = byKeyword.value(QStringLiteral("broken"));
    EXPECT_EQ(broken.value(QStringLiteral("change")).toString(), QStringLiteral("failed"));
    EXPECT_EQ(broken.value(QStringLiteral("reason")).toString(), QStringLiteral("connection reset"));
    EXPECT_EQ(byKeyword.value(QStringLiteral("unsure")).value(QStringLiteral("status")).toString(),
              QStringLiteral("uncertain"));

    auto back = DigestFromWebhookMessage(WebhookMessage(digest));
    ASSERT_TRUE(back.ok()) << back.reason().toStdString();
    // Writing the digest that was read back must give the same bytes, so whatever the message
    // carries has to survive the reading, including fields not checked above.
    EXPECT_EQ(WebhookMessage(*back), WebhookMessage(digest));
}

// A run's news (a page layout updated by itself) is in the headline of every message, and a message kept to
// be sent later keeps it.
TEST(Digest, TheRunsNoticeIsInEveryHeadline) {
    Digest digest = digestOf({Moved(QStringLiteral("丁字裤"), 12, 4)});
    // Evaluate gets only checks, rules and a time here, so the notice is put on the finished
    // digest.
    digest.notice = QStringLiteral("页面格式已自动更新（版本 2）");
    for (const QString &text :
         {markdownOf(DingTalkMessage(digest), "text"), markdownOf(WeComMessage(digest), "content"),
          DesktopMessage(digest).summary, DigestHeadline(digest)})
        EXPECT_TRUE(text.contains(digest.notice)) << text.toStdString();
    auto back = DigestFromWebhookMessage(WebhookMessage(digest));
    ASSERT_TRUE(back.ok()) << back.reason().toStdString();
    EXPECT_EQ(back->notice, digest.notice);
}

// Keyword, seller, group and reason carry markdown, a tag, line ends and control characters.
// Rendered, they must neither format anything nor add lines.
TEST(Digest, NamesStayTextInEveryMessage) {
    CheckOutcome hostile = Moved(QStringLiteral("**粗体**\n# 标题"), 40, 2);
    hostile.seller = QStringLiteral("[x](http://evil)");
    hostile.group = QStringLiteral("<font color=\"warning\">组</font>\x07\u202e");
    CheckOutcome failed =
        Failed(QStringLiteral("`code`"), CheckStatus::Failed, QStringLiteral("bad\r\n> quote\t!"));
    const Digest digest = digestOf({hostile, failed});

    for (const QString &markdown :
         {markdownOf(DingTalkMessage(digest), "text"), markdownOf(WeComMessage(digest), "content")}) {
        // The colon is escaped as well as the brackets, so the bare address is broken up too.
        EXPECT_TRUE(markdown.contains(QStringLiteral("\\[x\\]\\(http\\://evil\\)")))
            << markdown.toStdString();
        EXPECT_FALSE(markdown.contains(QStringLiteral("[x](")));
        // The outer asterisks are the message's own bold marks; those of the keyword are escaped.
        // Its newline has become a space, so the # cannot start a line and be read as a heading.
        EXPECT_TRUE(markdown.contains(QStringLiteral("**\\*\\*粗体\\*\\* \\# 标题**")));
        EXPECT_TRUE(markdown.contains(QStringLiteral("\\<font color=\"warning\"\\>")));
        // Two shops: each has a line of its own before its items.
        EXPECT_EQ(markdown.split(u'\n', Qt::SkipEmptyParts).size(), 5)
            << "the headline, and a line per shop and per item";
        EXPECT_FALSE(hasControl(markdown, true));
    }
    const QString webhook = QString::fromUtf8(WebhookMessage(digest));
    EXPECT_FALSE(hasControl(json(WebhookMessage(digest))
                                .value(QStringLiteral("items"))
                                .toArray()[0][QStringLiteral("group")]
                                .toString(),
                            false));
    // JSON writes U+0007 as an escape sequence, so in the raw text it would appear as these six
    // characters and not as a control character.
    EXPECT_FALSE(webhook.contains(QStringLiteral("\\u0007")));
    const DesktopText desktop = DesktopMessage(digest);
    EXPECT_FALSE(hasControl(desktop.summary, false));
    EXPECT_FALSE(hasControl(desktop.body, true));
    // Two items give two lines and one '\n' between them: the line ends inside the names are gone,
    // and the body has no shop headings.
    EXPECT_EQ(desktop.body.count(u'\n'), 1);
}

TEST(Digest, DesktopShowsAFewLines) {
    ChineseTexts chinese;
    ASSERT_TRUE(chinese.loaded());
    QList<CheckOutcome> checks;
    for (int i = 0; i < 8; ++i)
        checks << Moved(QStringLiteral("k%1").arg(i), 50, 20 + i);
    const Digest digest = digestOf(checks);
    // Eight items with a limit of 5 make six lines, because the tail comes on top of the limit and
    // counts the other 3.
    const DesktopText text = DesktopMessage(digest, 5);
    EXPECT_EQ(text.summary, DigestHeadline(digest));
    const QStringList lines = text.body.split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], ItemLine(digest.items[0], TextStyle::Plain));
    EXPECT_EQ(lines[5], QStringLiteral("…及另外 3 项"));
}

} // namespace
} // namespace shoprank

namespace shoprank {
namespace {

// Curve 1 by hand: 100 × 0.95^(rank − 1), rounded; not found 0; a group's score the mean of its checks'.
TEST(Visibility, CurveOneByHand) {
    // Rank 100 gives 0.62 and so 1, which shows rounding and not truncation; 40 and 41 give 13.5
    // and 12.9, so 14 and 13. Rank 0 scores like a check that was not found.
    const std::pair<std::optional<int>, int> cases[] = {{1, 100}, {2, 95},  {10, 63},          {40, 14},
                                                        {41, 13}, {100, 1}, {std::nullopt, 0}, {0, 0}};
    for (const auto &[rank, score] : cases)
        EXPECT_EQ(VisibilityOfRank(rank), score) << (rank ? *rank : -1);
    // A check that was not found pulls the mean down: 163 / 3 is 54.3. Without any checks there is
    // no score at all, which differs from a score of 0.
    EXPECT_EQ(MeanVisibility({100, 63, 0}), 54);
    EXPECT_EQ(MeanVisibility({}), std::nullopt);
    EXPECT_EQ(kVisibilityCurve, 1) << "a new curve gets a new number; past figures say which they used";
}

} // namespace
} // namespace shoprank

namespace shoprank {
namespace {

// Cut for length, a digest of two shops says how many items were left out, not counting the shops'
// headings.
TEST(Digest, ItemsLeftOutAreCountedWithoutTheShopsHeadings) {
    QList<CheckOutcome> outcomes;
    for (int i = 0; i < 6; ++i) {
        CheckOutcome moved = test::Moved(QStringLiteral("词%1").arg(i), 40, 2);
        moved.seller = i % 2 ? QStringLiteral("小店B") : QStringLiteral("小店A");
        outcomes << moved;
    }
    // Six items, three for each shop. value() throws if Evaluate returns no digest, which ends the
    // test there.
    const Digest digest = Evaluate(outcomes, AlertRules{}).value();
    // A limit far above the text's length gives the uncut content, from which the tighter limit is
    // measured.
    const QString full = markdownOf(WeComMessage(digest, 100000), "content");
    const qsizetype firstShop = full.indexOf(QStringLiteral("\n- "));
    ASSERT_GT(firstShop, 0);
    // Room for the headline, the first shop's heading and one item.
    const int limit =
        int(full.left(full.indexOf(QStringLiteral("\n- "), firstShop + 1)).toUtf8().size()) + 40;
    const QString cut = markdownOf(WeComMessage(digest, limit), "content");
    // Only item lines start with "- ", so this count leaves the headings out. With one item shown
    // the tail must say 5, however many headings were cut.
    const qsizetype shown = cut.count(QStringLiteral("\n- "));
    EXPECT_GE(shown, 1);
    EXPECT_TRUE(cut.endsWith(MoreItemsText(int(6 - shown)))) << cut.toStdString();
}

} // namespace
} // namespace shoprank
