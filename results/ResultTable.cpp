#include "results/ResultTable.h"

#include "gbk/Gbk.h"
#include "scrape/CrackLink.h"

#include <QCoreApplication>

namespace shoprank {

namespace {

QByteArray bytes(std::string_view text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

RankedPage ResultTable::show(std::string_view block, int page, int pageCount) {
    PageItems items;
    CrackLink(block, items);

    std::vector<Row> added;
    added.reserve(items.size());
    RankedPage found;
    found.page = page;
    found.pageCount = pageCount;
    found.suspect = IsSuspect(block, items);
    found.rows.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t r = m_rows.size() + added.size();
        const QByteArray &lastLink =
            added.empty() ? (m_rows.empty() ? QByteArray() : m_rows.back().link) : added.back().link;
        if (r > 0 && View(lastLink) == items.Links[i])
            continue;
        Row row{
            bytes(items.Nicks[i]), bytes(items.Titles[i]), bytes(items.Prices[i]), bytes(items.Links[i]), {}};
        row.shown[0] = FromGbk(items.Nicks[i]);
        row.shown[1] = FromGbk(items.Titles[i]);
        row.shown[2] = FromGbk(items.Prices[i]);
        row.shown[3] = FromGbk(items.Links[i]);
        found.rows.push_back({int(r) + 1, isSellersNick(row.nick), std::string(items.Nicks[i]),
                              std::string(items.Titles[i]), std::string(items.Prices[i]),
                              std::string(items.Links[i])});
        added.push_back(std::move(row));
    }

    if (!added.empty()) {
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

void ResultTable::setSeller(const QByteArray &nick) {
    if (nick == m_seller)
        return;
    m_seller = nick;
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {SellerRole});
}

bool ResultTable::isSellers(int row) const {
    return isSellersNick(m_rows.at(std::size_t(row)).nick);
}

bool ResultTable::isSellersNick(const QByteArray &nick) const {
    // Byte-exact, and an empty seller box is nobody's shop.
    return !m_seller.isEmpty() && nick == m_seller;
}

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
        return index.column() == Rank ? QVariant(QString::number(index.row() + 1))
                                      : QVariant(row.shown.at(std::size_t(index.column() - 1)));
    case SellerRole:
        return isSellers(index.row());
    default:
        return {};
    }
}

QVariant ResultTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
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
