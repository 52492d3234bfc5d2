// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/Digest.h"

#include "base/Visibility.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdlib>
#include <functional>
#include <utility>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Bytes of UTF-8, counted without converting.
qsizetype utf8Length(QStringView text) {
    // Adds up UTF-8 bytes one UTF-16 unit at a time, so a size limit can be tested without
    // building the encoded text: "¥59" counts 2 + 1 + 1 = 4 bytes, and a "—" counts 3.
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            bytes += 1;
        else if (u < 0x800 || c.isSurrogate()) // a surrogate pair makes 4 bytes, 2 for each half
            bytes += 2;
        else
            bytes += 3;
    }
    return bytes;
}

// These are format characters, not control characters, so the category test in CleanText would let
// them through. Left in a name, they could reorder how the rest of the line is displayed.
bool isDirectionMark(char16_t u) {
    return (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x200e || u == 0x200f ||
           u == 0x061c;
}

QString rankText(const std::optional<int> &rank) {
    return rank ? QString::number(*rank) : u"—"_s;
}

// Both styles end up cleaned, because EscapeMarkdown runs CleanText itself. Text from outside goes
// through here before it joins a line.
QString styled(const QString &text, TextStyle style) {
    return style == TextStyle::Markdown ? EscapeMarkdown(text) : CleanText(text);
}

// Builds the words in brackets at the end of a line, one phrase for each rule that fired (price
// cuts give one for each shop's price). The order of the ifs is the order the reader sees.
QString rulesText(const DigestItem &item, TextStyle style) {
    QStringList words;
    const Rules rules = item.rules;
    if (rules & Rule::Failed) {
        // The reason is used only when StatusAdvice has nothing to say for this status. Otherwise
        // the advice takes its place and the reason does not appear in the line.
        const QString reason = styled(item.check.reason, style);
        if (const QString advice = StatusAdvice(item.check.status, Reader::Person); !advice.isEmpty())
            // The marketplace did not answer: what happened, and what to do, rather than a page's fault.
            words << QCoreApplication::translate("Digest", "%1: %2")
                         .arg(StatusText(item.check.status), styled(advice, style));
        else if (item.check.status == CheckStatus::Uncertain)
            words << (reason.isEmpty()
                          ? QCoreApplication::translate("Digest", "could not tell")
                          : QCoreApplication::translate("Digest", "could not tell: %1").arg(reason));
        else
            words << (reason.isEmpty()
                          ? QCoreApplication::translate("Digest", "search failed")
                          : QCoreApplication::translate("Digest", "search failed: %1").arg(reason));
    }
    if (rules & Rule::Lost)
        words << QCoreApplication::translate("Digest", "no longer found");
    if (rules & Rule::NewlyFound)
        words << QCoreApplication::translate("Digest", "newly found");
    if (rules & Rule::LeftTop)
        words << QCoreApplication::translate("Digest", "left the top %1").arg(item.topN);
    if (rules & Rule::EnteredTop)
        words << QCoreApplication::translate("Digest", "entered the top %1").arg(item.topN);
    // Up and down share one phrase, as the direction is already told by the mark and the ranks
    // that ItemLine puts before it.
    if (rules & (Rule::MovedUp | Rule::MovedDown))
        words << QCoreApplication::translate("Digest", "moved %1 or more places").arg(item.movedBy);
    // Both directions make one phrase, such as "new in the top 10: A、B; left it: C". The arg call
    // takes both values at once, so a "%1" inside a shop's name is not filled in as a placeholder.
    if (rules & Rule::Rivals) {
        const QString top = QString::number(item.check.rivalsTop);
        QString said;
        if (!item.check.rivalsEntered.isEmpty())
            said = QCoreApplication::translate("Digest", "new in the top %1: %2")
                       .arg(top, styled(item.check.rivalsEntered.join(u"、"_s), style));
        if (!item.check.rivalsLeft.isEmpty())
            said += (said.isEmpty() ? QString() : QCoreApplication::translate("Digest", "; ")) +
                    QCoreApplication::translate("Digest", "left it: %1")
                        .arg(styled(item.check.rivalsLeft.join(u"、"_s), style));
        words << said;
    }
    // The prices hold every move, so the rule's test is made again here: the check's own item (no
    // nick), rises and smaller cuts are passed over. ¥59 → ¥49 is -100000 / 5900 = -16 after
    // rounding toward zero, so it is told at a threshold of 16 but not at 17.
    if (rules & Rule::PriceCut)
        for (const PriceChange &price : item.check.prices)
            if (!price.who.isEmpty() && -price.percent() >= item.priceCut)
                words << QCoreApplication::translate("Digest", "%1 cut its price %2")
                             .arg(styled(price.who, style), PriceMoveText(price.beforeFen, price.afterFen));
    return words.join(QCoreApplication::translate("Digest", "; "));
}

// How the kept messages of older versions named a status, beside today's words.
std::optional<CheckStatus> statusNamed(const QString &name) {
    // A status missing from this list can still be written by itemJson but not read back:
    // itemFromJson then refuses the item. A new CheckStatus that can reach a digest has to be
    // added here too.
    for (const CheckStatus s :
         {CheckStatus::Found, CheckStatus::NotFound, CheckStatus::Failed, CheckStatus::Uncertain,
          CheckStatus::SignedOut, CheckStatus::Blocked, CheckStatus::LayoutChanged})
        if (StatusWord(s) == name)
            return s;
    if (name == u"notFound"_s)
        return CheckStatus::NotFound;
    return std::nullopt;
}

// The rules' names in a message, and the names an earlier version wrote (read back from a kept message).
struct RuleName {
    Rule rule;
    const char16_t *name;
    const char16_t *earlier;
};
// Used for writing and for reading. A rule without a row is left out of messages without any
// error, and changing a name makes kept messages unreadable for that rule unless the old spelling
// stays in the last column. The order of the rows is the order of "rules" in the JSON.
const RuleName RuleNames[] = {
    {Rule::EnteredTop, u"entered_top", u"enteredTop"},
    {Rule::LeftTop, u"left_top", u"leftTop"},
    {Rule::MovedUp, u"moved_up", u"movedUp"},
    {Rule::MovedDown, u"moved_down", u"movedDown"},
    {Rule::NewlyFound, u"newly_found", u"newlyFound"},
    {Rule::Lost, u"lost", u"lost"},
    {Rule::Failed, u"failed", u"failed"},
    {Rule::Rivals, u"rivals", u"rivals"},
    {Rule::PriceCut, u"price_cut", u"priceCut"},
};

// A value of a message: by its name, or by the name an earlier version wrote it with.
QJsonValue field(const QJsonObject &json, const QString &name, const QString &earlier) {
    // Only a missing key falls back to the earlier name. A key that is present with null counts as
    // an answer, which matters for ranks, where null means "not found".
    const QJsonValue value = json.value(name);
    return value.isUndefined() ? json.value(earlier) : value;
}

// No rank is written as null and the key stays, so someone reading the message can rely on it
// being there. rankFromJson turns the null back into none.
QJsonValue rankJson(const std::optional<int> &rank) {
    return rank ? QJsonValue(*rank) : QJsonValue();
}

QJsonArray cleanTexts(const QStringList &texts) {
    QJsonArray out;
    for (const QString &text : texts)
        out.append(CleanText(text));
    return out;
}

QJsonObject itemJson(const DigestItem &item) {
    const CheckOutcome &c = item.check;
    const Change change = item.change();
    // Ranks are written only where they mean something: the previous one when a comparable search
    // existed, the present one when the status is Found. "had_previous" has to go along, since a
    // null previous rank alone cannot tell "no search before" from "not found then".
    QJsonObject json{{u"keyword"_s, CleanText(c.keyword)},
                     {u"seller"_s, CleanText(c.seller)},
                     {u"mode"_s, ModeWord(ModeOf(c.popular))},
                     {u"device"_s, DeviceWord(c.phone ? Device::Phone : Device::Computer)},
                     {u"group"_s, CleanText(c.group)},
                     {u"had_previous"_s, c.hadPrevious},
                     {u"previous_rank"_s, rankJson(c.hadPrevious ? c.previousBest : std::nullopt)},
                     {u"rank"_s, rankJson(c.status == CheckStatus::Found ? c.best : std::nullopt)},
                     {u"status"_s, StatusWord(c.status)},
                     {u"reason"_s, CleanText(c.reason)},
                     {u"run_time"_s, item.runTime.toString(Qt::ISODateWithMs)}};
    if (!c.title.isEmpty())
        json.insert(u"title"_s, CleanText(c.title));
    // "change" is a number when both ranks can be compared (26 → 12 gives 14, a fall is negative)
    // and otherwise whatever ChangeField gives. It is for outside readers: itemFromJson ignores
    // it, and the change is worked out again from the ranks.
    if (change.kind == Change::Up || change.kind == Change::Down || change.kind == Change::Same)
        json.insert(u"change"_s, item.places());
    else
        json.insert(u"change"_s, ChangeField(change));
    QJsonArray rules;
    for (const RuleName &r : RuleNames)
        if (item.rules & r.rule)
            rules.append(QString::fromUtf16(r.name));
    json.insert(u"rules"_s, rules);
    // A threshold of 0 means the item carries none and is left out. Reading a missing key gives 0
    // again, so nothing is lost on the way back.
    if (item.topN > 0)
        json.insert(u"top_n"_s, item.topN);
    if (item.movedBy > 0)
        json.insert(u"moved_by"_s, item.movedBy);
    if (item.rules & Rule::Rivals) {
        json.insert(u"rivals_top"_s, c.rivalsTop);
        json.insert(u"rivals_entered"_s, cleanTexts(c.rivalsEntered));
        json.insert(u"rivals_left"_s, cleanTexts(c.rivalsLeft));
    }
    // All the moved prices go out, not just the cuts that fired, so the threshold must travel with
    // them: rulesText needs it to pick the right ones after a kept message is read. JSON numbers
    // are doubles, which hold whole fen exactly up to 2^53.
    if (item.rules & Rule::PriceCut) {
        json.insert(u"price_cut"_s, item.priceCut);
        QJsonArray prices;
        for (const PriceChange &price : c.prices)
            prices.append(QJsonObject{{u"shop"_s, CleanText(price.who)},
                                      {u"before_fen"_s, double(price.beforeFen)},
                                      {u"after_fen"_s, double(price.afterFen)}});
        json.insert(u"prices"_s, prices);
    }
    if (item.mayRepeat)
        json.insert(u"may_repeat"_s, true);
    return json;
}

// The type is tested first because toInt() on null gives 0, which would turn "not found" into a
// rank of 0.
std::optional<int> rankFromJson(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    return value.toInt();
}

// The reverse of itemJson, also taking the key names of earlier versions through field(). Most
// missing values fall back to empty, 0 or false; only the keyword and the status are required.
Result<DigestItem> itemFromJson(const QJsonObject &json) {
    DigestItem item;
    CheckOutcome &c = item.check;
    c.keyword = json.value(u"keyword"_s).toString();
    c.seller = json.value(u"seller"_s).toString();
    c.group = json.value(u"group"_s).toString();
    c.popular = json.value(u"mode"_s).toString() == u"popular"_s;
    c.phone = DeviceOfWord(json.value(u"device"_s).toString()) == Device::Phone;
    c.hadPrevious = field(json, u"had_previous"_s, u"hadPrevious"_s).toBool();
    c.previousBest = rankFromJson(field(json, u"previous_rank"_s, u"previousRank"_s));
    c.best = rankFromJson(json.value(u"rank"_s));
    c.reason = json.value(u"reason"_s).toString();
    const std::optional<CheckStatus> status = statusNamed(json.value(u"status"_s).toString());
    if (status)
        c.status = *status;
    if (!status || c.keyword.isEmpty())
        return Fail(
            QCoreApplication::translate("Digest", "A kept message has an item without a keyword or status."));
    // A rule name that matches neither spelling is skipped, so the item is still read, without
    // that rule.
    const QJsonArray rules = json.value(u"rules"_s).toArray();
    for (const auto &name : rules)
        for (const RuleName &r : RuleNames)
            if (name.toString() == QString::fromUtf16(r.name) ||
                name.toString() == QString::fromUtf16(r.earlier))
                item.rules |= r.rule;
    item.topN = field(json, u"top_n"_s, u"topN"_s).toInt();
    c.rivalsTop = field(json, u"rivals_top"_s, u"rivalsTop"_s).toInt();
    for (const QJsonValue shop : field(json, u"rivals_entered"_s, u"rivalsEntered"_s).toArray())
        c.rivalsEntered << shop.toString();
    for (const QJsonValue shop : field(json, u"rivals_left"_s, u"rivalsLeft"_s).toArray())
        c.rivalsLeft << shop.toString();
    item.movedBy = field(json, u"moved_by"_s, u"movedBy"_s).toInt();
    c.title = json.value(u"title"_s).toString();
    item.priceCut = field(json, u"price_cut"_s, u"priceCut"_s).toInt();
    for (const QJsonValue price : json.value(u"prices"_s).toArray()) {
        const QJsonObject p = price.toObject();
        c.prices << PriceChange{p.value(u"shop"_s).toString(),
                                qint64(field(p, u"before_fen"_s, u"beforeFen"_s).toDouble()),
                                qint64(field(p, u"after_fen"_s, u"afterFen"_s).toDouble())};
    }
    // A missing or unreadable time gives an invalid QDateTime rather than a failure. lineIn then
    // leaves out the note about which run the item comes from.
    item.runTime =
        QDateTime::fromString(field(json, u"run_time"_s, u"runTime"_s).toString(), Qt::ISODateWithMs);
    item.mayRepeat = field(json, u"may_repeat"_s, u"mayRepeat"_s).toBool();
    return item;
}

} // namespace

// Makes any text fit on one line. Line breaks and tabs must be handled before the category test:
// most of them are control characters and would be dropped, joining the words around them. "a\nb"
// becomes "a b", not "ab".
QString CleanText(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029)
            out += u' ';
        else if (c.category() != QChar::Other_Control && !isDirectionMark(u))
            out += c;
    }
    return out;
}

QString EscapeMarkdown(const QString &text) {
    // What can start formatting, a link, an HTML tag or an entity inside a line (a line of ours never
    // begins with a name, so list and heading marks at a line's start need nothing); ':' breaks "http://".
    static const QString special = u"\\`*_[]()<>#~|!&:"_s;
    // Cleaning comes first, so a line break in a name cannot start a new Markdown line. The
    // backslash is itself in the special set, and one pass over the text means the added ones are
    // not escaped again: "a*b" becomes "a\*b".
    const QString clean = CleanText(text);
    QString out;
    out.reserve(clean.size() + 8);
    for (const QChar c : clean) {
        if (special.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

// The result is plain text, used as it is for the desktop summary and the robots' titles. The
// visibility and the notice are joined on only when they have something to say.
QString DigestHeadline(const Digest &digest) {
    const int changed = static_cast<int>(digest.items.size());
    QString headline =
        QCoreApplication::translate("Digest", "ShopRank: %n keyword(s) changed rank (%1)", nullptr, changed)
            .arg(CountsText(digest.counts()));
    if (const QString visibility = VisibilityText(digest.visibility()); !visibility.isEmpty())
        headline += u" · "_s + visibility;
    if (!digest.notice.isEmpty())
        headline += u" · "_s + CleanText(digest.notice);
    return headline;
}

QString ChangeText(const DigestItem &item) {
    return ChangeMark(item.change());
}

QString MoreItemsText(int count) {
    return QCoreApplication::translate("Digest", "…and %n more", nullptr, count);
}

// Gives a line such as "**keyword** · shop: 26 → 12 (moved 5 or more places)" after the change's
// mark. The mode and the device are named only when they are popular and phone, so a line without
// them means the other ones.
QString ItemLine(const DigestItem &item, TextStyle style) {
    const CheckOutcome &c = item.check;
    QString name =
        style == TextStyle::Markdown ? u"**"_s + EscapeMarkdown(c.keyword) + u"**"_s : CleanText(c.keyword);
    const QString dot = u" · "_s;
    name += dot + styled(TargetText(c.seller, c.title), style);
    if (c.popular)
        name += dot + ModeText(Mode::Popular);
    if (c.phone)
        name += dot + DeviceText(Device::Phone);
    if (!c.group.isEmpty())
        name += dot + styled(c.group, style);
    // A rank counts only with the status Found; with any other status the right side shows "—",
    // even if a number is set.
    const std::optional<int> now = c.status == CheckStatus::Found ? c.best : std::nullopt;
    const QString ranks = (c.hadPrevious ? rankText(c.previousBest) : u"—"_s) + u" → "_s + rankText(now);
    // All four values go into one arg call. Chained calls would search the text already filled in,
    // and a "%3" in a keyword or shop name would take the place of the ranks.
    return QCoreApplication::translate("Digest", "%1 %2: %3 (%4)")
        .arg(ChangeText(item), name, ranks, rulesText(item, style));
}

namespace {

// FitLines over lines made on demand: only those that fit are ever made.
template <typename LineAt>
QString fitLines(const QString &head, qsizetype n, const LineAt &lineAt, const QString &separator,
                 int limitBytes, const std::function<int(qsizetype)> &itemsFrom = {}) {
    // How many items the lines from the k-th on hold: every line is one, unless some are headings.
    const auto left = [&](qsizetype k) { return itemsFrom ? itemsFrom(k) : static_cast<int>(n - k); };
    // The limit is in UTF-8 bytes, so every part is measured with utf8Length; size() would count a
    // Chinese character as 1 instead of 3.
    const qsizetype separatorBytes = utf8Length(separator);
    QStringList kept;
    qsizetype used = utf8Length(head);
    // The most lines that fit with the tail that tells how many are left out.
    qsizetype best = 0;
    // k is the number of lines kept, and k = 0 tries the head with the tail alone. `used` grows by
    // one line each turn, so nothing is measured twice.
    for (qsizetype k = 0; k <= n; ++k) {
        if (k > 0) {
            kept << lineAt(k - 1);
            used += separatorBytes + utf8Length(kept.back());
        }
        // More lines only make the text longer, so nothing after this can fit and no further line
        // is made.
        if (used > limitBytes)
            break;
        // The loop goes on when only the tail does not fit, because the full list needs no tail.
        // With a limit of 57, a head of 20, a separator of 1 and lines of 30 and 5, one line gives
        // 51 and has no room for the tail, yet both lines give 57 and fit.
        const qsizetype tail = k < n ? separatorBytes + utf8Length(MoreItemsText(left(k))) : 0;
        if (used + tail <= limitBytes)
            best = k;
    }
    // `kept` may hold lines beyond `best` that were tried and did not fit, so only the first
    // `best` are used. The limit governs the lines, while the head is written whole whatever its
    // length.
    QString text = head;
    for (qsizetype i = 0; i < best; ++i)
        text += separator + kept[i];
    if (best < n)
        text += separator + MoreItemsText(left(best));
    return text;
}

} // namespace

QString FitLines(const QString &head, const QStringList &lines, const QString &separator, int limitBytes) {
    return fitLines(
        head, lines.size(), [&lines](qsizetype i) { return lines[i]; }, separator, limitBytes);
}

namespace {

// An item kept from a run whose message could not be sent says which run it comes from.
QString lineIn(const Digest &digest, const DigestItem &item, TextStyle style) {
    QString line = ItemLine(item, style);
    // Only an item strictly older than the digest gets the note; the digest's own items share its
    // time. The note is part of the line before fitLines measures it, so it counts toward the
    // limit.
    if (item.runTime.isValid() && digest.runTime.isValid() && item.runTime < digest.runTime)
        line += item.mayRepeat
                    ? QCoreApplication::translate("Digest", " (from the run at %1; it may have come already)")
                          .arg(item.runTime.toString(u"MM-dd HH:mm"_s))
                    : QCoreApplication::translate("Digest", " (from the run at %1)")
                          .arg(item.runTime.toString(u"MM-dd HH:mm"_s));
    return line;
}

QString fitMarkdown(const Digest &digest, const QString &head, int limitBytes) {
    // A run of several shops (an agency's) tells them shop by shop, the shop with the most important item
    // first, each item keeping its order within its shop.
    // The checks of items go together under a heading of their own.
    const auto shopOf = [](const DigestItem &item) {
        // An empty key stands for all item checks together, whatever their numbers, and gets the
        // heading "Items" below.
        return Check::ItemOf(item.check.seller) ? QString() : item.check.seller;
    };
    // Shops are listed in the order they first appear, which puts the most important item's shop
    // first only if the digest's items are already sorted.
    QStringList sellers;
    for (const DigestItem &item : digest.items)
        if (!sellers.contains(shopOf(item)))
            sellers << shopOf(item);
    QStringList lines;
    // Runs parallel to `lines`: each line added needs its entry here, or the count of items left
    // out goes wrong.
    std::vector<bool> heading;
    for (const QString &seller : sellers) {
        // With a single shop the heading would say nothing new, so it is left out and its bytes
        // stay free for items.
        if (sellers.size() > 1) {
            lines << u"**%1**"_s.arg(EscapeMarkdown(
                seller.isEmpty() ? QCoreApplication::translate("Digest", "Items")
                                 : QCoreApplication::translate("Digest", "Shop %1").arg(seller)));
            heading.push_back(true);
        }
        for (const DigestItem &item : digest.items)
            if (shopOf(item) == seller) {
                lines << u"- "_s + lineIn(digest, item, TextStyle::Markdown);
                heading.push_back(false);
            }
    }
    // "…and N more" counts the items left out, not the shops' headings.
    std::vector<int> itemsFrom(lines.size() + 1, 0);
    // Sums from the end; the extra last slot is the 0 it starts from. For heading, item, item,
    // heading, item the result is 3, 3, 2, 1, 1, 0, so a message cut after two lines says "…and 2
    // more", although three lines are missing.
    for (qsizetype k = lines.size() - 1; k >= 0; --k)
        itemsFrom[std::size_t(k)] = itemsFrom[std::size_t(k) + 1] + (heading[std::size_t(k)] ? 0 : 1);
    return fitLines(
        head, lines.size(), [&lines](qsizetype i) { return lines[i]; }, u"\n"_s, limitBytes,
        [&itemsFrom](qsizetype k) { return itemsFrom[std::size_t(k)]; });
}

QByteArray compactJson(const QJsonObject &json) {
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray DingTalkMessage(const Digest &digest, int limitBytes) {
    const QString headline = DigestHeadline(digest);
    // The line break at the end of the head and the one fitLines puts before each line leave an
    // empty line under the heading. The limit covers this text alone, not the title or the JSON
    // around it.
    const QString text = fitMarkdown(digest, u"### "_s + headline + u"\n"_s, limitBytes);
    return compactJson(QJsonObject{
        {u"msgtype"_s, u"markdown"_s},
        {u"markdown"_s, QJsonObject{{u"title"_s, headline}, {u"text"_s, text}}},
    });
}

QByteArray WeComMessage(const Digest &digest, int limitBytes) {
    // The limit is measured on the content before it becomes JSON, so escapes and the wrapping
    // object are not counted.
    const QString content = fitMarkdown(digest, u"### "_s + DigestHeadline(digest), limitBytes);
    return compactJson(QJsonObject{
        {u"msgtype"_s, u"markdown"_s},
        {u"markdown"_s, QJsonObject{{u"content"_s, content}}},
    });
}

// Serves both as the webhook's body and as the form in which a digest is kept, with every item and
// no size limit. DigestFromWebhookMessage reads the run time, notice, items and "visibility_of";
// the headline, score and counts are derived from the digest and not read back.
QByteArray WebhookMessage(const Digest &digest) {
    const RunCounts counts = digest.counts();
    const Visibility visibility = digest.visibility();
    // What the score is of, so that a message kept for later says the same.
    QJsonArray of;
    for (const Digest::Seen &seen : digest.seen)
        of.append(QJsonObject{{u"group"_s, CleanText(seen.group)},
                              {u"seller"_s, CleanText(seen.seller)},
                              {u"now"_s, seen.now},
                              {u"before"_s, rankJson(seen.before)}});
    QJsonArray items;
    for (const DigestItem &item : digest.items)
        items.append(itemJson(item));
    const QJsonObject message{{u"app"_s, u"ShopRank"_s},
                              {u"run_time"_s, digest.runTime.toString(Qt::ISODateWithMs)},
                              {u"headline"_s, CleanText(DigestHeadline(digest))},
                              {u"visibility"_s, rankJson(visibility.score)},
                              {u"visibility_change"_s, rankJson(visibility.change)},
                              {u"visibility_curve"_s, kVisibilityCurve},
                              {u"visibility_of"_s, of},
                              {u"counts"_s, QJsonObject{{u"changed"_s, int(digest.items.size())},
                                                        {u"up"_s, counts.up},
                                                        {u"new"_s, counts.fresh},
                                                        {u"down"_s, counts.down},
                                                        {u"lost"_s, counts.lost},
                                                        {u"failed"_s, counts.troubled}}},
                              {u"items"_s, items}};
    QJsonObject withNotice = message;
    // The key is there only when there is a notice; a message without it reads back as an empty
    // one.
    if (!digest.notice.isEmpty())
        withNotice.insert(u"notice"_s, CleanText(digest.notice));
    return QJsonDocument(withNotice).toJson(QJsonDocument::Compact);
}

Result<Digest> DigestFromWebhookMessage(const QByteArray &json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Catches both text that does not parse and valid JSON whose top level is not an object.
    if (!document.isObject())
        return Fail(QCoreApplication::translate("Digest", "A kept message cannot be read: %1")
                        .arg(error.errorString()));
    const QJsonObject root = document.object();
    Digest digest;
    digest.runTime =
        QDateTime::fromString(field(root, u"run_time"_s, u"runTime"_s).toString(), Qt::ISODateWithMs);
    digest.notice = root.value(u"notice"_s).toString();
    const QJsonArray items = root.value(u"items"_s).toArray();
    for (const auto &value : items) {
        auto item = itemFromJson(value.toObject());
        // One unusable item refuses the whole message, so the caller hears of it instead of
        // getting a digest with an item silently missing.
        if (!item)
            return item.failure();
        digest.items.append(std::move(*item));
    }
    for (const QJsonValue value : field(root, u"visibility_of"_s, u"visibilityOf"_s).toArray()) {
        const QJsonObject seen = value.toObject();
        const QJsonValue before = seen.value(u"before"_s);
        // The score before is set only from a number, so a real 0 stays apart from "no such
        // search", which is written as null.
        digest.seen.append({seen.value(u"group"_s).toString(), seen.value(u"seller"_s).toString(),
                            seen.value(u"now"_s).toInt(),
                            before.isDouble() ? std::optional(before.toInt()) : std::nullopt});
    }
    return digest;
}

DesktopText DesktopMessage(const Digest &digest, int lines) {
    DesktopText text;
    text.summary = DigestHeadline(digest);
    QStringList body;
    // The limit here is a number of items, not bytes, and the tail comes on top of it: 8 items
    // with `lines` at 5 give five lines and then "…and 3 more".
    const qsizetype shown = std::min<qsizetype>(lines, digest.items.size());
    for (qsizetype i = 0; i < shown; ++i)
        body << lineIn(digest, digest.items[i], TextStyle::Plain);
    if (shown < digest.items.size())
        body << MoreItemsText(static_cast<int>(digest.items.size() - shown));
    text.body = body.join(u'\n');
    return text;
}

} // namespace shoprank
