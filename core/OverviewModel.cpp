// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/OverviewModel.h"

#include "base/Visibility.h"
#include "core/ChangeWords.h"
#include "core/Market.h"
#include "format/SafeText.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Sort keys beyond every rank, in the order a seller reads them: not found, then no verdict, then nothing
// to read.
constexpr qint64 kNotFound = 1'000'000;
// The keys go up by one so that a column sorted ascending keeps these outcomes apart, in a fixed
// order after the ranks. That holds while ranks stay below 1'000'000, so a new outcome needs a key
// of its own in this sequence.
constexpr qint64 kUncertain = kNotFound + 1;
constexpr qint64 kStopped = kNotFound + 2;
constexpr qint64 kFailed = kNotFound + 3;
constexpr qint64 kNever = kNotFound + 4;

// Times are kept in UTC and shown in the machine's zone, so the day can differ: a search at 17:00
// UTC is dated the next day at UTC+8.
QString dateText(const QDateTime &utc) {
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

QString timeText(const QDateTime &utc) {
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The change, sorted from the best news to none.
qint64 changeKey(const CheckOverview &o, const Change &change) {
    // Without a search the kind of change says nothing, so it is not looked at and the row goes to
    // the very end.
    if (!o.latest)
        return kNever;
    // Ascending, a new find comes first at -1'000'000, then a rise of 5 places (-5), a rise of 2
    // (-2), no change (0), a fall of 3 (3) and a lost rank (1'000'000), with the outcomes that
    // tell of no change behind them.
    switch (change.kind) {
    case Change::New:
        return -kNotFound;
    case Change::Up:
        return -change.places;
    case Change::Same:
        return 0;
    case Change::Down:
        return change.places;
    case Change::Lost:
        return kNotFound;
    case Change::Uncertain:
        return kUncertain;
    case Change::Failed:
        return kFailed;
    // A first search has nothing to be compared with. It leaves the switch to share the key of a
    // stopped search, between uncertain and failed.
    case Change::First:
        break;
    }
    return kStopped;
}

OverviewModel::Tone changeTone(const Change &change) {
    switch (change.kind) {
    case Change::Up:
    case Change::New:
        return OverviewModel::Tone::Good;
    case Change::Down:
    case Change::Lost:
        return OverviewModel::Tone::Bad;
    case Change::Uncertain:
    case Change::Failed:
        return OverviewModel::Tone::Warning;
    // No change and a first search are neither good nor bad news, so they keep the plain tone.
    default:
        return OverviewModel::Tone::Plain;
    }
}

// A missing previousBest means two things, told apart by the kind: for a first search there was
// nothing to compare with and the tip stays empty; otherwise the earlier search was made and did
// not find the seller.
QString previousTip(const Change &change) {
    if (change.kind == Change::First)
        return {};
    return change.previousBest
               ? QCoreApplication::translate("Overview", "rank %1 in the comparable search before")
                     .arg(*change.previousBest)
               : QCoreApplication::translate("Overview", "not found in the comparable search before");
}

// The prices that moved in the check's last search: all of them for the check's row, one shop's for its
// row under it (`shop` set).
// The price moves of a check's last search: every one (`who` all), or one shop's, or the check's own item's
// (empty `who`).
std::vector<PriceMove> priceMoves(const CheckOverview &o, const QString *who = nullptr) {
    // A null `who` and an empty one differ: null skips the filter and keeps the moves of the check
    // and its watched shops, while a pointer to an empty string keeps just those of the check's
    // own item.
    std::vector<PriceMove> moves = PriceMovesAtLast(o.priced);
    if (who)
        std::erase_if(moves, [&](const PriceMove &m) { return m.who != *who; });
    return moves;
}

// A small mark beside the change: a price went down (¥↓), or only up (¥↑).
const QString kOwn; // who of a move of the check's own item

// One cut outweighs the rises beside it: moves of 1990 to 1890 and 500 to 600 give ¥↓. Whatever is
// not a cut counts as a rise, so the list must hold only prices that really moved.
QString priceMark(const std::vector<PriceMove> &moves) {
    if (moves.empty())
        return {};
    const bool cut =
        std::any_of(moves.begin(), moves.end(), [](const PriceMove &m) { return m.afterFen < m.beforeFen; });
    return cut ? QStringLiteral(" ¥↓") : QStringLiteral(" ¥↑");
}

// One line per move, with the shop named unless the move is of the check's own item. No moves give
// an empty string, which withPrices relies on to leave out the line break.
QString priceTip(const std::vector<PriceMove> &moves) {
    QStringList lines;
    for (const PriceMove &m : moves)
        lines << (m.who.isEmpty() ? QCoreApplication::translate("Overview", "price %1")
                                        .arg(PriceMoveText(m.beforeFen, m.afterFen))
                                  : QCoreApplication::translate("Overview", "%1's price %2")
                                        .arg(m.who, PriceMoveText(m.beforeFen, m.afterFen)));
    return lines.join(u'\n');
}

// The change's tooltip, and the prices' below it.
QString withPrices(const QString &tip, const std::vector<PriceMove> &moves) {
    const QString prices = priceTip(moves);
    // The line break goes in only between two texts that are both there; with neither, the result
    // is empty and there is nothing to show as a tooltip.
    return tip.isEmpty() ? prices : prices.isEmpty() ? tip : tip + u'\n' + prices;
}

// What the latest search is shown as, worked out in one place so that the table's cell, its sort
// key, its tone and the CSV agree.
struct LatestWords {
    QString text;
    QString tip;
    // Starts as "never checked", so the early return for a check without a search needs to set
    // nothing but the text.
    qint64 key = kNever;
    OverviewModel::Tone tone = OverviewModel::Tone::Plain;
};

// Turns the latest search into words by its status. Each case must set the key along with the
// text: a case that forgot it would sort its row among the checks never made.
LatestWords latestWords(const CheckOverview &o) {
    LatestWords words;
    if (!o.latest) {
        words.text = QCoreApplication::translate("Overview", "not checked yet");
        return words;
    }
    const TrendSearch &s = *o.latest;
    // The recorded problem comes first; the count of suspect pages stands in when the search is
    // uncertain and no problem was recorded.
    const QString unreadable =
        s.uncertain() && o.problem.isEmpty()
            ? QCoreApplication::translate("Overview", "%1 pages could not be read completely")
                  .arg(s.suspectPages)
            : o.problem;
    switch (s.status()) {
    case CheckStatus::Found:
        // The rank is read without a test here, so this case depends on status() giving Found only
        // when there is a best rank.
        words.text = QString::number(*s.bestRank());
        words.key = *s.bestRank();
        // A rank found while some pages could not be read is still shown and sorted as a rank, in
        // the plain tone; the tooltip alone tells of the doubt.
        words.tip = s.uncertain() ? unreadable : QString();
        break;
    case CheckStatus::NotFound:
        words.text = StatusText(CheckStatus::NotFound);
        words.key = kNotFound;
        words.tip =
            QCoreApplication::translate("Overview", "not found on the %1 pages read").arg(s.pagesRead);
        words.tone = OverviewModel::Tone::Bad;
        break;
    case CheckStatus::Uncertain:
        words.text = StatusText(CheckStatus::Uncertain);
        words.key = kUncertain;
        words.tip = unreadable;
        words.tone = OverviewModel::Tone::Warning;
        break;
    case CheckStatus::Failed:
    case CheckStatus::SignedOut:
    case CheckStatus::Blocked:
    case CheckStatus::LayoutChanged:
        // Said as what happened; the tip says what to do about it, in the window's words, then the details.
        words.text = StatusText(s.status());
        // These four share one key, so they sort together after the stopped searches and before
        // the checks never made.
        words.key = kFailed;
        // A plain failure has no standard advice: its tip is the recorded problem, or the words
        // for how the search ended when none was recorded. The other three have advice written for
        // a person.
        words.tip = s.status() == CheckStatus::Failed
                        ? (o.problem.isEmpty() ? SearchEndText(s.end) : o.problem)
                        : StatusAdvice(s.status(), Reader::Person);
        words.tone = OverviewModel::Tone::Warning;
        break;
    case CheckStatus::Stopped:
        // What was found before the stop still stands as a rank.
        words.text = s.found() ? QString::number(*s.bestRank()) : SearchEndText(s.end);
        // A search stopped after finding rank 12 sorts at 12 among the finished ones; stopped with
        // nothing found, it goes between the uncertain and the failed.
        words.key = s.found() ? *s.bestRank() : kStopped;
        words.tip = SearchEndText(s.end);
        break;
    }
    return words;
}

// Where a shop had no row of a search made before it was tracked, only the first 100 ranks were kept.
bool beforeTracked(const CheckOverview &o, const CheckOverview::Shop &shop, std::size_t at) {
    // With no tracking date, or an index beyond the recent searches, the answer is no, and a
    // missing rank then reads as plainly not found. The comparison is strict: a search started at
    // the very moment tracking began counts as tracked.
    return shop.trackedSinceUtc.isValid() && at < o.recent.size() &&
           o.recent[at].startedUtc < shop.trackedSinceUtc;
}

// A shop's ranks run parallel to the check's recent searches: best[k] belongs to recent[k]. When
// the lengths differ the pairing cannot be trusted, so a default change is returned rather than
// one from mismatched searches.
Change shopChange(const CheckOverview &o, const CheckOverview::Shop &shop) {
    if (o.recent.empty() || shop.best.size() != o.recent.size())
        return {};
    // ChangesAlong is given positions instead of ranks, so that the function below can look up
    // both the shop's rank and the search it came from. The change at the last position is the one
    // wanted.
    std::vector<std::size_t> at(o.recent.size());
    for (std::size_t k = 0; k < at.size(); ++k)
        at[k] = k;
    return ChangesAlong(at,
                        [&](std::size_t k) {
                            // The third value says whether the outcome is known. A missing rank
                            // from before the shop was tracked may just mean a rank beyond the
                            // first 100, so it must not pass for "not found", or the first tracked
                            // search could look like a new find.
                            return SearchPoint{shop.best[k], o.recent[k].comparable,
                                               shop.best[k].has_value() || !beforeTracked(o, shop, k)};
                        })
        .back();
}

} // namespace

// A check never made is not in trouble: it has no outcome to look into again.
bool NeedsAnotherLook(const CheckOverview &overview) {
    if (!overview.latest)
        return false;
    return IsTroubled(overview.latest->status());
}

// Checks without a search are counted too, with no status, so the totals cover the whole list
// passed in. The pointers must not be null.
RunCounts CountsOf(const std::vector<const CheckOverview *> &overviews) {
    RunCounts counts;
    for (const CheckOverview *o : overviews)
        counts.add(o->latest ? std::optional(o->latest->status()) : std::nullopt, o->change.kind);
    return counts;
}

// `index` counts from 0 and is shown from 1. For index 0 of 5 the text grows from "check 1/5" with
// the keyword, to "page 2" once a page is being fetched, to "page 2/10" once the page total is
// known.
QString ListProgressText(int index, int count, const QString &keyword, int page, int total) {
    if (page <= 0)
        return QCoreApplication::translate("Overview", "check %1/%2: %3")
            .arg(index + 1)
            .arg(count)
            .arg(keyword);
    if (total <= 0)
        return QCoreApplication::translate("Overview", "check %1/%2: %3, page %4")
            .arg(index + 1)
            .arg(count)
            .arg(keyword)
            .arg(page);
    return QCoreApplication::translate("Overview", "check %1/%2: %3, page %4/%5")
        .arg(index + 1)
        .arg(count)
        .arg(keyword)
        .arg(page)
        .arg(total);
}

QString ListEndText(int done, int count, bool stopped, std::optional<SearchEnd> endedBy) {
    // When the check that ended the run was the last one, nothing was left out, and the plain
    // ending below is told instead. With 3 of 8 done, the text names the status the run stopped at
    // and the other 5.
    if (endedBy && done < count) {
        const CheckStatus status = StatusOf(*endedBy, false, false);
        return QCoreApplication::translate("Overview",
                                           "%1 of %2 checks done: the run stopped at %3 (%4); the other %5 "
                                           "were not checked")
            .arg(done)
            .arg(count)
            .arg(StatusText(status), StatusAdvice(status, Reader::Person))
            .arg(count - done);
    }
    return stopped
               ? QCoreApplication::translate("Overview", "stopped after %1 of %2 checks").arg(done).arg(count)
               : QCoreApplication::translate("Overview", "all %1 checks done").arg(count);
}

QString OverviewCsv(const std::vector<const CheckOverview *> &overviews) {
    // The headings must stay in the order of the fields in the record below; nothing else ties the
    // two together.
    QString csv = CsvRecord({QCoreApplication::translate("Overview", "keyword"),
                             QCoreApplication::translate("Overview", "seller"),
                             QCoreApplication::translate("Overview", "mode"),
                             QCoreApplication::translate("Overview", "group"),
                             QCoreApplication::translate("Overview", "latest rank"),
                             QCoreApplication::translate("Overview", "change"),
                             QCoreApplication::translate("Overview", "best ever"),
                             QCoreApplication::translate("Overview", "best ever on"),
                             QCoreApplication::translate("Overview", "last checked"),
                             QCoreApplication::translate("Overview", "device")});
    for (const CheckOverview *o : overviews) {
        const Check &check = o->listed.check;
        // The rank's words come from latestWords, so the file says "not checked yet" where the
        // table does, while the other fields that need a search or a best rank stay empty. The
        // change is written without the price mark.
        csv +=
            CsvRecord({check.keyword(), check.seller(), ModeText(check.mode()), o->listed.group,
                       latestWords(*o).text, o->latest ? ChangeMark(o->change) : QString(),
                       o->bestEver ? QString::number(*o->bestEver) : QString(),
                       o->bestEver ? dateText(o->bestEverUtc) : QString(),
                       o->latest ? timeText(o->latest->startedUtc) : QString(), DeviceText(check.device())});
    }
    return csv;
}

OverviewModel::OverviewModel(QObject *parent) : QAbstractItemModel(parent) {}

// Replaces the whole table. The reset makes indexes held by views invalid; the running check and
// those not reached are remembered by id and so still find their rows afterwards.
void OverviewModel::setOverviews(std::vector<CheckOverview> overviews, std::vector<Note> notes) {
    beginResetModel();
    m_rows = std::move(overviews);
    m_notes = std::move(notes);
    // Must come before the reset ends: views read the model again at that point, and indexOf would
    // otherwise answer with the old rows.
    reindex();
    endResetModel();
}

// Maps a check's id to its row. If an id came twice, the later row would win and update() would
// reach that one alone. Rows are otherwise just appended, which is why update() can add one entry
// without a rebuild.
void OverviewModel::reindex() {
    m_rowOf.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rowOf.insert(m_rows[i].listed.id, int(i));
}

void OverviewModel::update(const CheckOverview &overview) {
    const auto at = m_rowOf.constFind(overview.listed.id);
    // A check not in the table yet is appended. Its shops arrive with the new row, so they need no
    // insertion signals of their own.
    if (at == m_rowOf.constEnd()) {
        const int row = int(m_rows.size());
        beginInsertRows({}, row, row);
        m_rows.push_back(overview);
        m_rowOf.insert(overview.listed.id, row);
        endInsertRows();
        return;
    }
    const int row = *at;
    const QModelIndex parent = index(row, 0);
    // This reference and the parent index stay good through the rest of the method because m_rows
    // itself neither grows nor shrinks from here on.
    CheckOverview &kept = m_rows[std::size_t(row)];
    const int before = int(kept.tracked.size());
    const int after = int(overview.tracked.size());
    // Rows are taken from the end and the list resized between the begin and end calls, as Qt
    // requires the row count to match the announced change. Going from 3 shops to 1 removes rows 1
    // to 2.
    if (after < before) {
        beginRemoveRows(parent, after, before - 1);
        kept.tracked.resize(std::size_t(after));
        endRemoveRows();
    }
    if (after > before) {
        beginInsertRows(parent, before, after - 1);
        // The new shops are blank until the assignment below. A view that reads them as the
        // insertion ends gets placeholders without ranks, which shopData and shopChange handle.
        kept.tracked.resize(std::size_t(after));
        endInsertRows();
    }
    // Only now do the contents change, with the number of shops already equal, so the assignment
    // alters no row count behind the views' back. The signals that follow make them read the cells
    // again.
    kept = overview;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    if (after > 0)
        emit dataChanged(index(0, 0, parent), index(after - 1, ColumnCount - 1, parent));
}

// Marks the checks a run did not get to, replacing the earlier marks; an empty list clears them.
void OverviewModel::setNotReached(const QList<qint64> &ids, const QString &why) {
    // The old set is kept so that rows losing the mark are repainted as well. Both members are set
    // before the signals go out, because views may call data() while handling them.
    const QSet<qint64> was = std::exchange(m_notReached, QSet<qint64>(ids.begin(), ids.end()));
    m_notReachedWhy = why;
    // A check in both sets is announced twice, and must be announced at least once as the reason
    // may have changed. Ids without a row are skipped.
    for (const QSet<qint64> &rows : {was, m_notReached})
        for (const qint64 id : rows)
            if (const QModelIndex at = indexOf(id, Latest); at.isValid())
                emit dataChanged(at, at);
}

// No id means that no check is running. The row that was running and the one that now is are both
// repainted, or the old one would go on showing "checking…".
void OverviewModel::setRunning(std::optional<qint64> id) {
    const std::optional<qint64> was = m_running;
    m_running = id;
    for (const std::optional<qint64> &changed : {was, id})
        if (changed)
            if (const QModelIndex at = indexOf(*changed, Latest); at.isValid())
                emit dataChanged(at, at);
}

// Gives the check of a row, and for a shop's row the check it stands under. The pointer goes into
// m_rows, so it must not be kept across setOverviews or an update that appends a check.
const CheckOverview *OverviewModel::overviewAt(const QModelIndex &index) const {
    if (!index.isValid())
        return nullptr;
    // An internal id of 0 marks a check's own row; otherwise it is the check's row plus 1, so 3
    // leads to m_rows[2].
    const std::size_t row =
        index.internalId() == 0 ? std::size_t(index.row()) : std::size_t(index.internalId() - 1);
    return row < m_rows.size() ? &m_rows[row] : nullptr;
}

QModelIndex OverviewModel::indexOf(qint64 id, int column) const {
    const auto at = m_rowOf.constFind(id);
    return at == m_rowOf.constEnd() ? QModelIndex() : index(*at, column);
}

QModelIndex OverviewModel::index(int row, int column, const QModelIndex &parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid())
        return std::size_t(row) < m_rows.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // The tree has two levels: a shop's row carries a non-zero id and can have no children, and a
    // row past the check's tracked shops has no index.
    if (parent.internalId() != 0 || std::size_t(parent.row()) >= m_rows.size() ||
        std::size_t(row) >= m_rows[std::size_t(parent.row())].tracked.size())
        return {};
    // A row under a check carries its check's row, counted from 1.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex OverviewModel::parent(const QModelIndex &child) const {
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Undoes the numbering of index(): id 3 gives row 2. The parent is always given in column 0,
    // the column children hang under by Qt's convention.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int OverviewModel::rowCount(const QModelIndex &parent) const {
    if (!parent.isValid())
        return int(m_rows.size());
    // Children are reported under column 0 alone, matching parent(); reporting them under other
    // columns too would make the tree inconsistent for views.
    if (parent.internalId() != 0 || parent.column() != 0 || std::size_t(parent.row()) >= m_rows.size())
        return 0;
    return int(m_rows[std::size_t(parent.row())].tracked.size());
}

int OverviewModel::columnCount(const QModelIndex &) const {
    return ColumnCount;
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The first click on a column sorts it the way a seller reads it first: best ranks, the newest search.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return section == LastChecked ? Qt::DescendingOrder : Qt::AscendingOrder;
    // The sort order question is answered above because this test turns away the roles other than
    // display.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Keyword:
        return QCoreApplication::translate("Overview", "keyword");
    case Seller:
        return QCoreApplication::translate("Overview", "seller");
    case Mode:
        return QCoreApplication::translate("Overview", "mode");
    case Device:
        return QCoreApplication::translate("Overview", "device");
    case Group:
        return QCoreApplication::translate("Overview", "group");
    case Latest:
        return QCoreApplication::translate("Overview", "latest rank");
    case Change:
        return QCoreApplication::translate("Overview", "change");
    case BestEver:
        return QCoreApplication::translate("Overview", "best ever");
    case LastChecked:
        return QCoreApplication::translate("Overview", "last checked");
    case Recent:
        return QCoreApplication::translate("Overview", "recent searches");
    default:
        return {};
    }
}

QVariant OverviewModel::data(const QModelIndex &index, int role) const {
    const CheckOverview *o = overviewAt(index);
    if (!o)
        return {};
    // Answered before the rows are told apart, so a shop's row gives the id of its check and an
    // action on it reaches the right one.
    if (role == CheckIdRole)
        return o->listed.id;
    if (index.internalId() == 0)
        return checkData(*o, index.column(), role);
    // For a shop's row, the row number is its position among the check's tracked shops; one beyond
    // them gives no data.
    const std::size_t shop = std::size_t(index.row());
    return shop < o->tracked.size() ? shopData(*o, o->tracked[shop], index.column(), role) : QVariant();
}

// Serves the check's own row, and lends its sort keys to the shops' rows for the columns they
// leave blank.
QVariant OverviewModel::checkData(const CheckOverview &o, int column, int role) const {
    const Check &check = o.listed.check;
    switch (column) {
    case Keyword:
    case Seller:
    case Group: {
        const QString text = column == Keyword  ? check.keyword()
                             : column == Seller ? TargetText(check.seller(), o.latestTitle)
                                                : o.listed.group;
        return role == Qt::DisplayRole || role == SortRole ? QVariant(text) : QVariant();
    }
    case Mode:
        return role == Qt::DisplayRole || role == SortRole ? QVariant(ModeText(check.mode())) : QVariant();
    case Device:
        return role == Qt::DisplayRole || role == SortRole ? QVariant(DeviceText(check.device()))
                                                           : QVariant();
    case Latest: {
        // Only the text changes while a check runs. Its sort key, tooltip and tone remain those of
        // the last search, so the row does not jump when the run reaches it.
        if (m_running == o.listed.id && role == Qt::DisplayRole)
            return QCoreApplication::translate("Overview", "checking…");
        // The text and the tone tell that the run did not get here; the tooltip and sort key fall
        // through to the last search, which still stands.
        if (m_notReached.contains(o.listed.id)) {
            if (role == Qt::DisplayRole)
                return QCoreApplication::translate("Overview", "not checked (%1)").arg(m_notReachedWhy);
            if (role == ToneRole)
                return QVariant::fromValue(Tone::Warning);
        }
        const LatestWords words = latestWords(o);
        switch (role) {
        case Qt::DisplayRole:
            return words.text;
        case Qt::ToolTipRole:
            return words.tip.isEmpty() ? QVariant() : QVariant(words.tip);
        case SortRole:
            return words.key;
        case ToneRole:
            return QVariant::fromValue(words.tone);
        default:
            return {};
        }
    }
    case Change:
        switch (role) {
        case Qt::DisplayRole:
            // The mark on the seller's row is for the seller's own prices; a rival's stays on the rival's
            // row, and in the tooltip.
            return o.latest ? ChangeMark(o.change) + priceMark(priceMoves(o, &kOwn)) : QString();
        case Qt::ToolTipRole:
            // The tooltip lists the price moves of the watched shops as well as the check's own,
            // unlike the mark in the cell.
            return o.latest ? withPrices(previousTip(o.change), priceMoves(o)) : QString();
        case SortRole:
            return changeKey(o, o.change);
        case ToneRole:
            return QVariant::fromValue(changeTone(o.change));
        default:
            return {};
        }
    case BestEver:
        switch (role) {
        case Qt::DisplayRole:
            return o.bestEver ? QCoreApplication::translate("Overview", "%1 (%2)")
                                    .arg(*o.bestEver)
                                    .arg(dateText(o.bestEverUtc))
                              : QString();
        case Qt::ToolTipRole:
            return o.bestEver ? QCoreApplication::translate("Overview", "first reached %1")
                                    .arg(timeText(o.bestEverUtc))
                              : QString();
        case SortRole:
            // A check that never had a rank goes after the ranked ones when sorted ascending.
            return o.bestEver ? qint64(*o.bestEver) : kNever;
        default:
            return {};
        }
    case LastChecked:
        switch (role) {
        case Qt::DisplayRole:
            return o.latest ? timeText(o.latest->startedUtc) : QString();
        case Qt::ToolTipRole:
            if (!o.latest)
                return {};
            return QCoreApplication::translate("Overview", "%1, %2 pages read, on %3")
                .arg(SearchEndText(o.latest->end))
                .arg(o.latest->pagesRead)
                .arg(o.latest->machine);
        case SortRole:
            // -1 is below the time of a real search, so with this column's newest-first order the
            // checks never made come last.
            return o.latest ? o.latest->startedUtc.toMSecsSinceEpoch() : qint64(-1);
        default:
            return {};
        }
    case Recent:
        switch (role) {
        case SparkRole: {
            Sparkline line;
            line.marks.reserve(o.recent.size());
            for (const SparkPoint &p : o.recent)
                line.marks.push_back({p.best, p.uncertain});
            return QVariant::fromValue(line);
        }
        case Qt::ToolTipRole:
            return notesTip(o);
        case SortRole:
            // A line of marks has no order of its own, so the column sorts by the latest outcome,
            // as the latest rank's column does.
            return latestWords(o).key;
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant OverviewModel::shopData(const CheckOverview &o, const CheckOverview::Shop &shop, int column,
                                 int role) const {
    const bool display = role == Qt::DisplayRole;
    // The shop's rank in the last search; 0: none.
    const int last = shop.best.empty() ? 0 : shop.best.back().value_or(0);
    switch (column) {
    case Keyword:
        return display || role == SortRole ? QVariant(QCoreApplication::translate("Overview", "tracked shop"))
                                           : QVariant();
    case Seller:
        return display || role == SortRole ? QVariant(shop.nick) : QVariant();
    case Latest: {
        // The last search had no rank for the shop and was made before tracking began: the shop
        // may have been there, past what was kept. It then reads "beyond 100" instead of "not
        // found".
        const bool unseen = last == 0 && !shop.best.empty() && beforeTracked(o, shop, shop.best.size() - 1);
        if (display)
            return last > 0 ? QString::number(last)
                   : unseen ? QCoreApplication::translate("Overview", "beyond 100")
                            : StatusText(CheckStatus::NotFound);
        if (role == Qt::ToolTipRole && unseen)
            return QCoreApplication::translate(
                       "Overview", "before the shop was tracked (%1) only the first 100 ranks were kept")
                .arg(dateText(shop.trackedSinceUtc));
        // Not found and "beyond 100" share a key: neither has a rank to sort by.
        if (role == SortRole)
            return last > 0 ? qint64(last) : kNotFound;
        return {};
    }
    case Change: {
        // The type is written with its namespace because inside this class the bare name means the
        // column.
        const shoprank::Change change = shopChange(o, shop);
        if (display)
            return o.recent.empty() ? QString() : ChangeMark(change) + priceMark(priceMoves(o, &shop.nick));
        if (role == Qt::ToolTipRole)
            return withPrices(previousTip(change), priceMoves(o, &shop.nick));
        if (role == SortRole)
            return changeKey(o, change);
        if (role == ToneRole)
            return QVariant::fromValue(changeTone(change));
        return {};
    }
    case Recent:
        if (role == SparkRole) {
            Sparkline line;
            line.marks.reserve(shop.best.size());
            // The length of the check's list is tested as well, since the shop's ranks could be
            // longer than it; a rank without its search is drawn as certain.
            for (std::size_t k = 0; k < shop.best.size(); ++k)
                line.marks.push_back({shop.best[k], k < o.recent.size() && o.recent[k].uncertain});
            return QVariant::fromValue(line);
        }
        if (role == SortRole)
            return last > 0 ? qint64(last) : kNotFound;
        return {};
    default:
        // The mode, group, best and last time are the check's, shown on its row.
        return role == SortRole ? checkData(o, column, role) : QVariant();
    }
}

// Lists the span of the recent searches and the notes that fall in it and concern this check. The
// searches are kept oldest first, so the ends of the list are the ends of the span.
QString OverviewModel::notesTip(const CheckOverview &o) const {
    if (o.recent.empty())
        return {};
    const QDateTime from = o.recent.front().startedUtc;
    const QDateTime to = o.recent.back().startedUtc;
    QStringList lines{QCoreApplication::translate("Overview", "the last %1 searches, %2 to %3")
                          .arg(o.recent.size())
                          .arg(dateText(from), dateText(to))};
    // A note tells of a day: from the first search's day on.
    const QDateTime dayStart = from.toLocalTime().date().startOfDay().toUTC();
    for (const Note &note : m_notes) {
        // With a first search at 15:00, a note of 09:00 on the same local day is still shown. At
        // the other end the exact time counts: a note made after the last search is left out.
        if (note.atUtc < dayStart || note.atUtc > to)
            continue;
        // A note on a check holds for that check on whatever device. The test for an empty group
        // keeps a group note without a name from matching the checks that are in no group.
        const bool mine =
            note.scope == Note::Scope::All ||
            (note.scope == Note::Scope::Check && note.check && note.check->sameOnAnyDevice(o.listed.check)) ||
            (note.scope == Note::Scope::Group && !note.group.isEmpty() && note.group == o.listed.group);
        if (mine)
            lines << QCoreApplication::translate("Overview", "%1 %2").arg(dateText(note.atUtc), note.text);
    }
    return lines.join(u'\n');
}

OverviewFilter::OverviewFilter(QObject *parent) : QSortFilterProxyModel(parent) {
    // Sorting goes by the model's keys instead of the shown text, where "10" would come before "9"
    // and outcomes without a rank would have no sensible place.
    setSortRole(OverviewModel::SortRole);
    setSortLocaleAware(true);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void OverviewFilter::setText(const QString &text) {
    // Text of nothing but spaces becomes empty, and so filters nothing.
    m_text = text.trimmed();
    invalidateFilter();
}

// No value lets the checks of all groups through; an empty string is a filter of its own and keeps
// those without a group.
void OverviewFilter::setGroup(const std::optional<QString> &group) {
    m_group = group;
    invalidateFilter();
}

void OverviewFilter::setSeller(const std::optional<QString> &seller) {
    m_seller = seller;
    invalidateFilter();
}

void OverviewFilter::setDevice(std::optional<shoprank::Device> device) {
    m_device = device;
    invalidateFilter();
}

// Scores each check's latest search and pairs it with the score before, where the two can be
// compared. Checks without a usable score are left out instead of counting as zero.
QString VisibilityLine(const std::vector<const CheckOverview *> &checks) {
    std::vector<CheckVisibility> scores;
    for (const CheckOverview *o : checks) {
        // A search that failed or could not tell has no score.
        if (!o->latest || o->change.kind == Change::Failed || o->change.kind == Change::Uncertain)
            continue;
        // Each search is scored with the curve kept with it, and compared only with one of the same curve
        // (the comparable search before is among the recent ones, or read on its own, with today's).
        const int curve = o->latest->curve;
        const auto now = VisibilityOfRank(o->latest->bestRank(), curve);
        if (!now)
            continue;
        std::optional<int> before;
        if (o->change.kind != Change::First) {
            // The search goes backwards and skips the last entry, which is the latest search
            // itself; with no recent searches nothing may be skipped, or the iterator would run
            // past the end.
            const auto earlier =
                std::find_if(o->recent.rbegin() + (o->recent.empty() ? 0 : 1), o->recent.rend(),
                             [](const SparkPoint &p) { return p.comparable; });
            // If the earlier search used curve 1 and the latest curve 2, `before` stays empty: the
            // check still counts in the score of now, but a change of curve is not shown as a
            // change of rank.
            if (earlier == o->recent.rend() || earlier->curve == curve)
                before = VisibilityOfRank(o->change.previousBest, curve);
        }
        scores.push_back({*now, before});
    }
    return VisibilityText(VisibilityOf(scores));
}

std::vector<int> VisibilityAlong(const std::vector<const CheckOverview *> &checks, std::size_t steps) {
    // The k-th step back is each check's k-th search from its last, as the header's score is of the last;
    // a search without a verdict has no score there.
    std::vector<std::vector<int>> scores(steps); // [step back][check]
    for (const CheckOverview *o : checks) {
        std::size_t back = 0;
        // `back` moves on for searches without a score too, so each score lands on its true step.
        // With a check of two searches and one of three, the third step back holds just the second
        // check's score.
        for (auto p = o->recent.rbegin(); p != o->recent.rend() && back < steps; ++p, ++back)
            if (const auto score = VisibilityOfRank(p->best, p->curve); p->comparable && score)
                scores[back].push_back(*score);
    }
    std::vector<int> along;
    // Oldest first: the steps back, reversed.
    std::reverse(scores.begin(), scores.end());
    // Steps where no check had a score are dropped, so the result can be shorter than `steps`, or
    // empty.
    for (const std::vector<int> &step : scores)
        if (const auto mean = MeanVisibility(step))
            along.push_back(*mean);
    return along;
}

QString ShopCountsLine(const std::vector<const CheckOverview *> &checks) {
    QStringList shops;
    for (const CheckOverview *o : checks)
        if (!shops.contains(o->listed.check.seller()))
            shops << o->listed.check.seller();
    // With a single shop the line would only repeat the totals, so there is none.
    if (shops.size() < 2)
        return {};
    QStringList parts;
    for (const QString &shop : shops) {
        // Each shop came from `checks`, so this list holds at least one entry and front() below
        // has something to read.
        std::vector<const CheckOverview *> ofShop;
        for (const CheckOverview *o : checks)
            if (o->listed.check.seller() == shop)
                ofShop.push_back(o);
        const QString visibility = VisibilityLine(ofShop);
        // An item is named by its title, as a person knows it, never by its stored form.
        parts << QCoreApplication::translate("OverviewModel", "%1: %2")
                     .arg(TargetText(shop, ofShop.front()->latestTitle),
                          CountsText(CountsOf(ofShop)) +
                              (visibility.isEmpty() ? QString() : u" · "_s + visibility));
    }
    return parts.join(u"  |  ");
}

// The checks that pass the filters, in the order they are sorted in. The pointers belong to the
// source model and last only until its rows change.
std::vector<const CheckOverview *> OverviewFilter::shown() const {
    std::vector<const CheckOverview *> checks;
    // The source must be an OverviewModel directly; with none set, or another proxy in between,
    // the list is empty.
    const auto *model = qobject_cast<const OverviewModel *>(sourceModel());
    if (!model)
        return checks;
    const int rows = rowCount();
    checks.reserve(std::size_t(rows));
    for (int row = 0; row < rows; ++row)
        if (const CheckOverview *o = model->overviewAt(mapToSource(index(row, 0))))
            checks.push_back(o);
    return checks;
}

bool OverviewFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    // The shops under a check are shown with it.
    if (sourceParent.isValid())
        return true;
    const auto *model = qobject_cast<const OverviewModel *>(sourceModel());
    const CheckOverview *o = model ? model->overviewAt(model->index(sourceRow, 0)) : nullptr;
    if (!o)
        return false;
    // Group, seller and device must each match when set; the text is tried last, and a match in
    // one of its three fields is enough.
    if (m_group && o->listed.group != *m_group)
        return false;
    if (m_seller && o->listed.check.seller() != *m_seller)
        return false;
    if (m_device && o->listed.check.device() != *m_device)
        return false;
    if (m_text.isEmpty())
        return true;
    return o->listed.check.keyword().contains(m_text, Qt::CaseInsensitive) ||
           o->listed.check.seller().contains(m_text, Qt::CaseInsensitive) ||
           o->listed.group.contains(m_text, Qt::CaseInsensitive);
}

} // namespace shoprank
