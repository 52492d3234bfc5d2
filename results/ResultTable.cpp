// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultTable.h"

#include "gbk/Gbk.h"

#include <QCoreApplication>

namespace shoprank {

namespace {

// Collects the scraped items of a search, page after page, into rows that a Qt view reads, and
// tells which belong to the seller. show() decodes an item, compares it with the current seller
// and appends it, so a rank is the row's position plus one across all pages. The RankedPage it
// returns holds the seller's answer of that moment, so setSeller() has to come first; data() works
// the answer out anew on each request. clear() drops the rows and keeps the seller.
QByteArray bytes(std::string_view text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString decoded(const std::string &text, bool utf8) {
    return utf8 ? QString::fromUtf8(text.data(), qsizetype(text.size())) : FromGbk(text);
}

} // namespace

RankedPage ResultTable::show(const PageReading &reading, int page) {
    const std::vector<PageItem> &items = reading.items;
    std::vector<Row> added;
    added.reserve(items.size());
    RankedPage found;
    found.page = page;
    found.pageCount = reading.pageCount.value_or(0);
    found.suspect = reading.suspect;
    found.rows.reserve(items.size());
    for (const PageItem &item : items) {
        // Rows gathered in this call count too: with 40 held and 2 gathered, r is 42 and the item
        // ranks 43. A dropped repeat uses up no number.
        const std::size_t r = m_rows.size() + added.size();
        // The first item of a page is compared with the last row of the page before; a repeat
        // further back is kept. The conditional yields a temporary, which the reference keeps
        // alive for this pass of the loop.
        const QByteArray &lastLink =
            added.empty() ? (m_rows.empty() ? QByteArray() : m_rows.back().link) : added.back().link;
        // Without r > 0, a first item with an empty link would equal the empty lastLink and be
        // dropped.
        if (r > 0 && View(lastLink) == item.link)
            continue;
        Row row{bytes(item.nick),
                bytes(item.title),
                bytes(item.price),
                bytes(item.link),
                item.ad,
                reading.utf8,
                {}};
        row.shown[0] = decoded(item.nick, reading.utf8);
        row.shown[1] = decoded(item.title, reading.utf8);
        row.shown[2] = decoded(item.price, reading.utf8);
        row.shown[3] = decoded(item.link, reading.utf8);
        // Filled in before the "[Ad] " prefix goes on, so the returned page carries the bare
        // title.
        found.rows.push_back(
            {int(r) + 1, isSellersRow(row), row.shown[0], row.shown[1], row.shown[2], row.shown[3], item.ad});
        // An advertisement keeps its place as the page lists it, and says what it is.
        if (item.ad)
            row.shown[1].prepend(QCoreApplication::translate("Results", "[Ad] "));
        added.push_back(std::move(row));
    }

    if (!added.empty()) {
        // Qt wants the exact range, both ends included, before the rows change: 3 rows added to 40
        // are 40 to 42. With nothing added the end would lie before the start, so that case is
        // left out.
        const int first = int(m_rows.size());
        beginInsertRows({}, first, first + int(added.size()) - 1);
        m_rows.insert(m_rows.end(), std::make_move_iterator(added.begin()),
                      std::make_move_iterator(added.end()));
        endInsertRows();
    }
    return found;
}

void ResultTable::clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ResultTable::setSeller(const QString &nick) {
    // QString takes a null and an empty text as equal, so the null state is compared separately.
    if (nick == m_seller && nick.isNull() == m_seller.isNull())
        return;
    m_seller = nick;
    m_sellerGbk = ToGbk(nick);
    m_sellerUtf8 = nick.toUtf8();
    // A check of an item names it "item:NUMBER".
    const auto item = Check::ItemOf(nick);
    m_item = item ? item->toLatin1() : QByteArray();
    // Rows do not store whose they are, so a new seller only needs the views to ask again. An
    // empty table has no valid corner index to announce.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {SellerRole});
}

bool ResultTable::isSellers(int row) const {
    return isSellersRow(m_rows.at(std::size_t(row)));
}

// The order matters: an advertisement is refused first, then a named item decides by the number in
// the link alone, and the nick counts only when no item is named.
bool ResultTable::isSellersRow(const Row &row) const {
    if (row.ad)
        return false;
    if (!m_item.isEmpty()) {
        const auto id = ItemIdInLink(View(row.link));
        return id && *id == View(m_item);
    }
    // Byte-exact, and an empty seller box is nobody's shop.
    const QByteArray &seller = row.utf8 ? m_sellerUtf8 : m_sellerGbk;
    return !seller.isEmpty() && row.nick == seller;
}

// A valid parent is a cell, and the cells of a table have no children.
int ResultTable::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultTable::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultTable::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        // The rank is not in shown, so the columns shift by one: Nick, column 1, reads shown[0].
        return index.column() == Rank ? QVariant(QString::number(index.row() + 1))
                                      : QVariant(row.shown.at(std::size_t(index.column() - 1)));
    case SellerRole:
        return isSellers(index.row());
    // The seller's rows are told apart in words and in type too, not by their colour alone.
    case Qt::AccessibleDescriptionRole:
    case Qt::ToolTipRole:
        return isSellers(index.row())
                   ? QVariant(QCoreApplication::translate("ResultTable", "your shop's item"))
                   : QVariant();

    default:
        return {};
    }
}

QVariant ResultTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    // The macro only marks the texts for translation; the lookup happens on each call, so the
    // captions follow the language in force.
    static const char *const captions[ColumnCount] = {
        QT_TRANSLATE_NOOP("ResultTable", "Rank"), QT_TRANSLATE_NOOP("ResultTable", "Nick"),
        QT_TRANSLATE_NOOP("ResultTable", "Title"), QT_TRANSLATE_NOOP("ResultTable", "Price"),
        QT_TRANSLATE_NOOP("ResultTable", "Link")};
    return QCoreApplication::translate("ResultTable", captions[section]);
}

} // namespace shoprank

namespace shoprank {

QString ResultTable::rankText(int rank) {
    return QCoreApplication::translate("ResultTable", "Your rank is %1").arg(rank);
}

} // namespace shoprank
