// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StoreWorkbook.h"

#include "base/LocalClock.h"
#include "base/Visibility.h"
#include "core/Market.h"

#include "store/Changes.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <map>

namespace shoprank {

namespace {

// The most checks a workbook gives the competition sheet for.
constexpr std::size_t kRivalChecks = 100;

// The checks the request names, each once.
Result<std::vector<Check>> ChecksOf(RankStore &store, const WorkbookRequest &request,
                                    const std::vector<ListedCheck> &listed) {
    std::vector<Check> checks;
    QSet<Check> seen;
    const auto add = [&](const Check &check) {
        if (!seen.contains(check)) {
            seen.insert(check);
            checks.push_back(check);
        }
    };
    if (!request.checks.empty()) {
        for (const Check &check : request.checks)
            add(check);
        return checks;
    }
    for (const ListedCheck &l : listed)
        if (!request.group || l.group == *request.group)
            add(l.check);
    if (request.group && checks.empty())
        return Fail(
            QCoreApplication::translate("StoreWorkbook", "there is no check in group \"%1\" of the list")
                .arg(*request.group));
    if (listed.empty()) {
        auto held = store.moves().checksSeen();
        if (!held)
            return held.failure();
        std::sort(held->begin(), held->end(),
                  [](const CheckSeen &a, const CheckSeen &b) { return a.check < b.check; });
        for (const CheckSeen &s : *held)
            add(s.check);
    }
    if (checks.empty())
        return Fail(QCoreApplication::translate("StoreWorkbook", "the rank database holds no check yet"));
    return checks;
}

// The items sheet's rows of one check: each search where its rank was found, with the item's price and
// how it moved since the comparable search before when the same item held the rank there.
Done ReadItems(RankStore &store, const Check &check, int index, std::optional<QDate> since,
               std::vector<ReportItem> &items) {
    const auto searches = store.series().bestRows(check, since);
    if (!searches)
        return searches.failure();
    std::optional<KeptRow> before; // the best row of the comparable search before, if it had one
    for (const WatchedSearch &s : *searches) {
        if (s.own) {
            ReportItem item{
                index, s.startedUtc.toLocalTime(), s.own->rank, s.own->item(), s.own->title, s.own->price,
                {}};
            if (s.comparable && before && !item.item.isEmpty() && before->item() == item.item) {
                const auto then = PriceFen(before->price);
                const auto now = PriceFen(s.own->price);
                if (then && now && *then != *now)
                    item.move = PriceMoveText(*then, *now);
            }
            items.push_back(std::move(item));
        }
        if (s.comparable)
            before = s.own;
    }
    return {};
}

} // namespace

Result<Report> ReadReport(RankStore &store, const WorkbookRequest &request, RankStore *list) {
    RankStore &listStore = list ? *list : store;
    const auto listed = listStore.checkList().listedChecks();
    if (!listed)
        return listed.failure();
    const auto checks = ChecksOf(store, request, *listed);
    if (!checks)
        return checks.failure();
    const auto shops = listStore.checkList().trackedSince();
    if (!shops)
        return shops.failure();
    auto trends = store.series().trends(*checks, *shops);
    if (!trends)
        return trends.failure();
    const auto notes = store.noteBook().all(request.since);
    if (!notes)
        return notes.failure();

    QHash<Check, QString> groupOf;
    for (const ListedCheck &l : *listed)
        groupOf.insert(l.check, l.group);
    // How a search ended, in words once per way of ending: the searches share the text.
    QHash<int, QString> endings;
    const auto endText = [&](SearchEnd end) {
        auto known = endings.constFind(int(end));
        if (known == endings.constEnd())
            known = endings.insert(int(end), SearchEndText(end));
        return *known;
    };
    const QDateTime since = request.since ? request.since->startOfDay() : QDateTime();

    Report report;
    report.charts = request.charts;
    report.checks.reserve(trends->size());
    std::size_t total = 0;
    for (const Trend &trend : *trends)
        total += trend.searches.size();
    report.searches.reserve(total);
    QHash<Check, int> indexOf;
    QSet<QString> groups;
    std::map<QDate, std::vector<int>> scoresOn; // each check's score of the day, per day
    LocalClock clock;
    for (std::size_t i = 0; i < trends->size(); ++i) {
        Trend &trend = (*trends)[i];
        std::vector<TrendSearch> &searches = trend.searches;
        ReportCheck check;
        check.keyword = trend.check.keyword();
        check.seller = trend.check.seller();
        check.popular = trend.check.popular();
        check.phone = trend.check.onPhone();
        check.group = groupOf.value(trend.check);
        check.status = std::nullopt;
        if (!searches.empty()) {
            const TrendSearch &latest = searches.back();
            check.status = latest.status();
            check.latestBest = latest.bestRank();
            check.latestCurve = latest.curve;
            check.change = ChangesAlong(searches).back();
            check.lastChecked = latest.startedUtc;
            // An item is named with its title where it was last found.
            if (trend.check.isItem()) {
                const auto found = std::find_if(searches.rbegin(), searches.rend(),
                                                [](const TrendSearch &s) { return s.found(); });
                if (found != searches.rend())
                    check.title = store.series().rowTitle(found->seq, found->best->rank).valueOr(QString());
            }
            for (const TrendSearch &s : searches)
                if (s.best && (!check.bestEver || s.best->rank < *check.bestEver)) {
                    check.bestEver = s.best->rank;
                    check.bestEverAt = s.startedUtc;
                }
        }

        // The searches in the period, and the tracked shops that show in them.
        const auto first = since.isValid() ? std::lower_bound(searches.begin(), searches.end(), since,
                                                              [](const TrendSearch &s, const QDateTime &at) {
                                                                  return s.startedUtc < at;
                                                              })
                                           : searches.begin();
        const auto from = std::size_t(first - searches.begin());
        std::vector<const TrackedLine *> shown;
        for (const TrackedLine &shop : trend.tracked)
            if (std::any_of(shop.best.begin() + std::ptrdiff_t(from), shop.best.end(),
                            [](const std::optional<ShopRank> &r) { return r.has_value(); })) {
                shown.push_back(&shop);
                check.competitors << shop.nick;
            }
        for (std::size_t k = from; k < searches.size(); ++k) {
            TrendSearch &s = searches[k];
            ReportSearch search;
            search.check = int(i);
            search.at = s.startedUtc;
            search.best = s.bestRank();
            search.ranks = std::move(s.ranks);
            search.pagesRead = s.pagesRead;
            search.ended = endText(s.end);
            search.uncertain = s.uncertain();
            search.machine = s.machine;
            if (!shown.empty()) {
                search.competitorBest.reserve(shown.size());
                for (const TrackedLine *shop : shown)
                    search.competitorBest.push_back(shop->best[k] ? std::optional<int>(shop->best[k]->rank)
                                                                  : std::nullopt);
            }
            report.searches.push_back(std::move(search));
        }
        // The check's score on each day of the period: that of its last comparable search of the day.
        std::map<QDate, int> scoreOn;
        for (std::size_t k = from; k < searches.size(); ++k)
            if (const auto score = VisibilityOfRank(searches[k].bestRank(), searches[k].curve);
                searches[k].comparable() && score)
                scoreOn[clock.day(searches[k].startedUtc)] = *score;
        for (const auto &[day, score] : scoreOn)
            scoresOn[day].push_back(score);
        // What is taken is let go at once: the workbook's writing needs the memory more.
        trend = Trend{};
        // A note on a keyword is about both its devices: it goes with the first of them in the workbook.
        if (const Check key(Keyword(check.keyword), Seller(check.seller), ModeOf(check.popular));
            !indexOf.contains(key))
            indexOf.insert(key, int(i));
        if (!check.group.isEmpty())
            groups.insert(check.group);
        report.checks.push_back(std::move(check));
    }

    for (const auto &[day, scores] : scoresOn)
        report.visibility.push_back({day, *MeanVisibility(scores), int(scores.size())});
    report.visibilityCurve = kVisibilityCurve;

    // Who held the first places of each check, and which item held its rank at what price, for a workbook
    // of a few checks (a group, a shop, the trend
    // window's): a long list's workbook would read every check's rows for it, and an agency asks
    // shoprank-cli rivals of the checks it wants.
    if (report.checks.size() <= kRivalChecks) {
        for (std::size_t i = 0; i < report.checks.size(); ++i) {
            const ReportCheck &c = report.checks[i];
            const Check check(Keyword(c.keyword), Seller(c.seller), ModeOf(c.popular));
            if (Done items = ReadItems(store, check, int(i), request.since, report.items); !items)
                return items.failure();
            const auto top = store.series().topRows(check, kDefaultRivalTop, request.since);
            if (!top)
                return top.failure();
            const RivalsTable table = RivalsOverTime(RivalsAlong(*top));
            if (table.times.empty())
                continue;
            ReportRivals block;
            block.check = int(i);
            block.top = kDefaultRivalTop;
            block.times = table.times;
            block.shops = table.shops;
            for (const auto &row : table.cells) {
                auto &places = block.places.emplace_back();
                auto &entered = block.entered.emplace_back();
                for (const RivalsTable::Cell &cell : row) {
                    places.push_back(cell.place);
                    entered.push_back(cell.mark == RivalsTable::Mark::Entered);
                }
            }
            report.rivals.push_back(std::move(block));
        }
    }

    // The notes that concern a check of the workbook.
    for (const Note &note : *notes) {
        ReportNote out;
        out.at = note.atUtc.toLocalTime();
        out.text = note.text;
        switch (note.scope) {
        case Note::Scope::Check:
            out.scope = ReportNote::Check;
            out.check = note.check ? indexOf.value(*note.check, -1) : -1;
            if (out.check < 0)
                continue;
            break;
        case Note::Scope::Group:
            out.scope = ReportNote::Group;
            out.group = note.group;
            if (!groups.contains(note.group))
                continue;
            break;
        case Note::Scope::All:
            out.scope = ReportNote::All;
            break;
        }
        report.notes.push_back(std::move(out));
    }
    return report;
}

Done WriteReport(const QString &path, RankStore &store, const WorkbookRequest &request, RankStore *list) {
    const Result<Report> report = ReadReport(store, request, list);
    if (!report)
        return report.failure();
    return WriteWorkbook(path, *report);
}

} // namespace shoprank
