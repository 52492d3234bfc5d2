// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Vocabulary.h"

#include <QCoreApplication>

#include <cstdlib>

namespace shoprank {

using namespace Qt::StringLiterals;

// The order of the tests is the rule: how the search ended is looked at before what it found. A
// search that met the shop on page 1 and then failed on page 2 comes out as Failed, not Found. The
// three ends with a status of their own stand above the general failure test, so that none of them
// can be reported as a plain Failed.
CheckStatus StatusOf(SearchEnd end, bool found, bool uncertain) {
    if (end == SearchEnd::SignedOut)
        return CheckStatus::SignedOut;
    if (end == SearchEnd::Blocked)
        return CheckStatus::Blocked;
    if (end == SearchEnd::LayoutChanged)
        return CheckStatus::LayoutChanged;
    if (IsFailure(end))
        return CheckStatus::Failed;
    // From here on the search did not fail, so a shop that was found settles the answer, except
    // that a stopped search stays Stopped even with a rank. `uncertain` plays no part for a found
    // shop.
    if (found)
        return end == SearchEnd::Stopped ? CheckStatus::Stopped : CheckStatus::Found;
    if (end == SearchEnd::Stopped || end == SearchEnd::Interrupted)
        return CheckStatus::Stopped;
    // Only a search that ran on without finding the shop gets here. A page that was not read right
    // might have held it, so its absence proves nothing and the answer is Uncertain.
    return uncertain ? CheckStatus::Uncertain : CheckStatus::NotFound;
}

// The switch has no default, so that a compiler with switch warnings on can point out a status
// added without a text. The empty string at the end is reached only by a value outside the enum.
QString StatusText(CheckStatus status) {
    switch (status) {
    case CheckStatus::Found:
        return QCoreApplication::translate("Check", "found");
    case CheckStatus::NotFound:
        return QCoreApplication::translate("Check", "not found");
    case CheckStatus::Failed:
        return QCoreApplication::translate("Check", "failed");
    case CheckStatus::Uncertain:
        return QCoreApplication::translate("Check", "could not tell");
    case CheckStatus::Stopped:
        return QCoreApplication::translate("Check", "stopped");
    case CheckStatus::SignedOut:
        return QCoreApplication::translate("Check", "sign-in needed");
    case CheckStatus::Blocked:
        return QCoreApplication::translate("Check", "blocked");
    case CheckStatus::LayoutChanged:
        return QCoreApplication::translate("Check", "page layout changed");
    }
    return {};
}

// For a person every branch of the first switch returns, so the second switch serves only the
// shell reader. A status that gets new advice needs it in both switches; in the first one the
// default would silently leave it empty.
QString StatusAdvice(CheckStatus status, Reader reader) {
    if (reader == Reader::Person) {
        switch (status) {
        case CheckStatus::SignedOut:
            return QCoreApplication::translate("Check",
                                               "sign in to the marketplace again: 我的关键词 → 登录淘宝…, "
                                               "and scan the code with the phone");
        case CheckStatus::Blocked:
            return QCoreApplication::translate(
                "Check",
                "the marketplace holds searches back for now: wait, and make 翻页间隔 longer in 定时查询…");
        case CheckStatus::LayoutChanged:
            return QCoreApplication::translate(
                "Check",
                "the marketplace changed its pages: ShopRank takes the new page layout by itself once it is "
                "published");
        default:
            return {};
        }
    }
    switch (status) {
    case CheckStatus::SignedOut:
        return QCoreApplication::translate(
            "Check",
            "sign in to the marketplace again: shoprank-cli session signin and scan the code with the phone "
            "(or paste your browser's cookies: shoprank-cli session set)");
    case CheckStatus::Blocked:
        return QCoreApplication::translate(
            "Check", "the marketplace holds searches back for now: wait, and search less often (pace_ms)");
    case CheckStatus::LayoutChanged:
        return QCoreApplication::translate(
            "Check", "the marketplace changed its pages: take the new page layout with shoprank-cli layout "
                     "update, or write one (shoprank-cli layout show)");
    case CheckStatus::Found:
    case CheckStatus::NotFound:
    case CheckStatus::Failed:
    case CheckStatus::Uncertain:
    case CheckStatus::Stopped:
        break;
    }
    return {};
}

QString StatusWord(CheckStatus status) {
    switch (status) {
    case CheckStatus::Found:
        return u"found"_s;
    case CheckStatus::NotFound:
        return u"not_found"_s;
    case CheckStatus::Failed:
        return u"failed"_s;
    case CheckStatus::Uncertain:
        return u"uncertain"_s;
    case CheckStatus::Stopped:
        return u"stopped"_s;
    case CheckStatus::SignedOut:
        return u"signed_out"_s;
    case CheckStatus::Blocked:
        return u"blocked"_s;
    case CheckStatus::LayoutChanged:
        return u"layout_changed"_s;
    }
    return {};
}

bool IsFailed(CheckStatus status) {
    return status == CheckStatus::Failed || status == CheckStatus::SignedOut ||
           status == CheckStatus::Blocked || status == CheckStatus::LayoutChanged;
}

// Stopped is neither failed nor troubled, so callers that must leave stopped checks out have to
// test for it themselves, as RunCounts::add does.
bool IsTroubled(CheckStatus status) {
    return IsFailed(status) || status == CheckStatus::Uncertain;
}

// The threshold weighs only rank moves: with a threshold of 5, a move of 3 places is false, while
// Lost is true whatever the threshold. Same and First are false even for a threshold of 0.
bool Change::moved(int threshold) const {
    switch (kind) {
    case Up:
    case Down:
        return places >= threshold;
    case New:
    case Lost:
    case Uncertain:
    case Failed:
        return true;
    case Same:
    case First:
        break;
    }
    return false;
}

// The two levels of optional tell two cases apart: the outer one empty means there was no earlier
// search to compare with, the outer one set around an empty inner one means the earlier search did
// not find the shop. The first gives First, the second New or Same.
Change ChangeBetween(const std::optional<std::optional<int>> &previousBest, const std::optional<int> &best,
                     bool certain) {
    Change change;
    change.best = best;
    // Tested before the missing baseline, so an uncertain miss is Uncertain even for the first
    // search, not First. A rank that was found goes on to the comparison even when `certain` is
    // false.
    if (!best && !certain) {
        change.kind = Change::Uncertain;
        if (previousBest)
            change.previousBest = *previousBest;
        return change;
    }
    if (!previousBest) {
        change.kind = Change::First;
        return change;
    }
    change.previousBest = *previousBest;
    // These tests run from both ranks missing to one missing, so the later branches can read both
    // values. A shop missing both times is Same, with 0 places.
    if (!*previousBest && !best)
        change.kind = Change::Same;
    else if (!*previousBest)
        change.kind = Change::New;
    else if (!best)
        change.kind = Change::Lost;
    else if (*best == **previousBest)
        change.kind = Change::Same;
    else {
        // A smaller rank is the better one: from 12 to 9 is Up, from 9 to 12 is Down. `places` is
        // 3 both times, as the direction is held by `kind` alone.
        change.kind = *best < **previousBest ? Change::Up : Change::Down;
        change.places = std::abs(**previousBest - *best);
    }
    return change;
}

Change ChangeOfBest(std::optional<CheckStatus> status, bool hadPrevious, std::optional<int> previousBest,
                    std::optional<int> best) {
    // A failed check returns before any comparison and leaves `best` empty, even when a rank was
    // passed in, so a partial result is never shown as a move. The earlier rank is still handed
    // on.
    if (status && IsFailed(*status)) {
        Change failed;
        failed.kind = Change::Failed;
        failed.previousBest = previousBest;
        return failed;
    }
    // The failed statuses have returned above, so the only one that makes this false is Uncertain.
    // No status at all counts as certain.
    const bool certain = !status || !IsTroubled(*status);
    // `hadPrevious` decides the outer level. An empty `previousBest` is wrapped, not passed as no
    // baseline, so that an earlier search without the shop leads to New and not to First.
    const std::optional<std::optional<int>> before =
        hadPrevious ? std::optional<std::optional<int>>(previousBest) : std::nullopt;
    return ChangeBetween(before, best, certain);
}

QString ChangeMark(const Change &change) {
    switch (change.kind) {
    case Change::Up:
        return u"↑%1"_s.arg(change.places);
    case Change::Down:
        return u"↓%1"_s.arg(change.places);
    case Change::Same:
        return u"="_s;
    case Change::New:
        return QCoreApplication::translate("Change", "new");
    case Change::Lost:
        return QCoreApplication::translate("Change", "lost");
    case Change::First:
        return QCoreApplication::translate("Change", "first");
    case Change::Uncertain:
        return QCoreApplication::translate("Change", "could not tell");
    case Change::Failed:
        return QCoreApplication::translate("Change", "failed");
    }
    return {};
}

// `places` has no sign, so Down is negated here: from rank 12 to 15 this writes -3, where
// ChangeMark writes ↓3.
QString ChangeField(const Change &change) {
    switch (change.kind) {
    case Change::Up:
        return QString::number(change.places);
    case Change::Down:
        return QString::number(-change.places);
    case Change::Same:
        return u"0"_s;
    case Change::New:
        return u"new"_s;
    case Change::Lost:
        return u"lost"_s;
    case Change::First:
        return u"first"_s;
    case Change::Uncertain:
        return u"uncertain"_s;
    case Change::Failed:
        return u"failed"_s;
    }
    return {};
}

// A seller that Check::ItemOf does not take for an item is returned unchanged, and the title is
// then ignored.
QString TargetText(const QString &seller, const QString &title) {
    const std::optional<QString> item = Check::ItemOf(seller);
    if (!item)
        return seller;
    QString text = QCoreApplication::translate("Check", "item %1").arg(*item);
    // Runs of white space and line breaks become single spaces, so the title stays on one line,
    // and a title of blanks counts as none.
    const QString shown = title.simplified();
    constexpr int kLongest = 24;
    // The ellipsis is part of the limit: a title of 24 characters is shown whole, one of 30 as its
    // first 23 and the ellipsis.
    if (!shown.isEmpty())
        text += QCoreApplication::translate("Check", " 「%1」")
                    .arg(shown.size() > kLongest ? shown.left(kLongest - 1) + u'…' : shown);
    return text;
}

// Works in whole fen, without floating point, so prices compare exactly: "¥59.9" gives 5990 and
// "49.00-69.00" gives 4900, as reading ends with the first amount.
std::optional<qint64> PriceFen(const QString &price) {
    // The first run of digits, with at most one decimal point in it.
    qsizetype at = 0;
    while (at < price.size() && !price[at].isDigit())
        ++at;
    if (at == price.size())
        return std::nullopt;
    qint64 yuan = 0;
    for (; at < price.size() && price[at].isDigit(); ++at) {
        // Tested before each further digit, which keeps `yuan` near 10^12 at most, so neither this
        // multiplication nor the one by 100 at the end can overflow qint64. A longer number gives
        // none, not a wrong amount.
        if (yuan > 100'000'000'000LL)
            return std::nullopt;
        yuan = yuan * 10 + price[at].digitValue();
    }
    qint64 fen = 0;
    // The point counts only with a digit after it, so "59." is 5900. The first decimal is tens of
    // fen, the second single fen, and further ones are dropped.
    if (at + 1 < price.size() && price[at] == u'.' && price[at + 1].isDigit()) {
        fen = qint64(price[at + 1].digitValue()) * 10;
        if (at + 2 < price.size() && price[at + 2].isDigit())
            fen += price[at + 2].digitValue();
    }
    return yuan * 100 + fen;
}

QString PriceText(qint64 fen) {
    const QString yuan = QString::number(fen / 100);
    // The fen are padded to two digits: 5905 becomes ¥59.05, which without the padding would read
    // ¥59.5. Whole yuan are written without decimals.
    return fen % 100 == 0 ? u"¥"_s + yuan
                          : u"¥"_s + yuan + u'.' + QStringLiteral("%1").arg(fen % 100, 2, 10, QChar(u'0'));
}

QString PriceMoveText(qint64 beforeFen, qint64 afterFen) {
    QString text = PriceText(beforeFen) + u" → "_s + PriceText(afterFen);
    // A price of 0 before has no percentage and would divide by zero, so only the two prices are
    // shown.
    if (beforeFen > 0) {
        const qint64 percent = (afterFen - beforeFen) * 100 / beforeFen;
        text += QCoreApplication::translate("Check", " (%1%)")
                    .arg((percent > 0 ? u"+"_s : QString()) + QString::number(percent));
    }
    return text;
}

QString ModeText(Mode mode) {
    return mode == Mode::Popular ? QCoreApplication::translate("Check", "popular")
                                 : QCoreApplication::translate("Check", "normal");
}

QString ModeWord(Mode mode) {
    return mode == Mode::Popular ? u"popular"_s : u"normal"_s;
}

QString DeviceText(Device device) {
    return device == Device::Phone ? QCoreApplication::translate("Check", "phone")
                                   : QCoreApplication::translate("Check", "computer");
}

QString CheckModeText(const Check &check) {
    return ModeText(check.mode(), check.device());
}

QString ModeText(Mode mode, Device device) {
    if (device == Device::Computer)
        return ModeText(mode);
    return QCoreApplication::translate("Check", "%1 · %2").arg(ModeText(mode), DeviceText(device));
}

QString DeviceWord(Device device) {
    return device == Device::Phone ? u"phone"_s : u"computer"_s;
}

// The comparison is exact and minds upper and lower case: "Phone" gives none.
std::optional<Device> DeviceOfWord(const QString &word) {
    if (word == u"computer" || word == u"pc")
        return Device::Computer;
    if (word == u"phone" || word == u"mobile")
        return Device::Phone;
    return std::nullopt;
}

void RunCounts::add(std::optional<CheckStatus> status, Change::Kind kind) {
    ++checks;
    // The check is already counted, so `checks` can be more than the sum of the other counts. A
    // stopped check adds nothing further, even if it moved.
    if (!status || *status == CheckStatus::Stopped)
        return;
    // Returning here keeps a check in one count only: a troubled one with kind Lost adds to
    // `troubled` and not to `lost`.
    if (IsTroubled(*status)) {
        ++troubled;
        return;
    }
    switch (kind) {
    case Change::Up:
        ++up;
        break;
    case Change::New:
        ++fresh;
        break;
    case Change::Down:
        ++down;
        break;
    case Change::Lost:
        ++lost;
        break;
    case Change::Uncertain:
    case Change::Failed:
        ++troubled;
        break;
    case Change::Same:
    case Change::First:
        break;
    }
}

QString CountsText(const RunCounts &counts) {
    return QCoreApplication::translate("Counts",
                                       "up %1 · new %2 · down %3 · lost %4 · failed/could not tell %5")
        .arg(counts.up)
        .arg(counts.fresh)
        .arg(counts.down)
        .arg(counts.lost)
        .arg(counts.troubled);
}

QString CountsLine(const RunCounts &counts) {
    return QCoreApplication::translate("Counts", "%1 keywords · %2")
        .arg(counts.checks)
        .arg(CountsText(counts));
}

QString VisibilityText(const Visibility &visibility) {
    if (!visibility.score)
        return {};
    if (!visibility.change)
        return QCoreApplication::translate("Visibility", "visibility %1").arg(*visibility.score);
    const int change = *visibility.change;
    // The change covers only checks that have an earlier score, so score less change need not be
    // the former score. With checks now at 100 and 63, and only the first scored before, at 95,
    // this says visibility 82 (↑5 since last time). A change of 0 is shown as =, unlike no change
    // known, which is left out above.
    return QCoreApplication::translate("Visibility", "visibility %1 (%2 since last time)")
        .arg(*visibility.score)
        .arg(change > 0   ? QStringLiteral("↑%1").arg(change)
             : change < 0 ? QStringLiteral("↓%1").arg(-change)
                          : QStringLiteral("="));
}

} // namespace shoprank
