// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CheckResult.h"
#include "store/Overview.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>

#include <optional>
#include <vector>

namespace shoprank {

// The last search of the check failed or could not tell: 重新查询失败项 runs it again.
bool NeedsAnotherLook(const CheckOverview &overview);

// The line of counts above the overview: RunCounts of the checks shown.
RunCounts CountsOf(const std::vector<const CheckOverview *> &overviews);

// A run of the list as it goes: 第 3/20 个：丁字裤 第 2/5 页 (`index` from 0; `page` 0: not asked yet,
// `total` 0: not known yet).
QString ListProgressText(int index, int count, const QString &keyword, int page, int total);
// And as it ended.
// How a run of the list ended: every check done, stopped by the person, or cut short by the marketplace
// (`endedBy`: a sign-in or verification page), with how many were checked and why the rest were not.
QString ListEndText(int done, int count, bool stopped, std::optional<SearchEnd> endedBy = std::nullopt);

// The checks shown, as a spreadsheet reads them: the list's columns and the overview's figures, a header
// first, every cell formula-safe.
QString OverviewCsv(const std::vector<const CheckOverview *> &overviews);

// What a row's sparkline draws: one mark per search, oldest first.
struct Sparkline {
    struct Mark {
        std::optional<int> rank; // none: not found there, a gap
        bool uncertain = false;  // a page of that search could not be read right: a hollow mark
    };
    std::vector<Mark> marks;
};

// Every listed check at a glance, one row each, with the tracked shops as rows under it. Every text, sort
// key, tooltip and tone is decided here; a window only draws them.
class OverviewModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column {
        Keyword,
        Seller,
        Mode,
        Device,
        Group,
        Latest,
        Change,
        BestEver,
        LastChecked,
        Recent,
        ColumnCount
    };
    enum Role {
        SortRole = Qt::UserRole + 1, // numbers for ranks, times and changes; "not found" after every rank
        SparkRole,                   // a Sparkline, in the Recent column
        CheckIdRole,                 // the listed check's number, on its row and the rows under it
        ToneRole,                    // a Tone: how the cell reads at a glance
    };
    enum class Tone { Plain, Good, Bad, Warning };

    explicit OverviewModel(QObject *parent = nullptr);

    // Replaces every row; the notes are the seller's, for the sparklines' tooltips.
    void setOverviews(std::vector<CheckOverview> overviews, std::vector<Note> notes = {});
    // Replaces the row of the same check, or adds it.
    void update(const CheckOverview &overview);
    // The check being searched now shows so; none: no check is.
    void setRunning(std::optional<qint64> id);
    // The checks a run did not reach, and why (a run stopped at the sign-in page): their rows say so until
    // the next run or reload. Empty: none.
    void setNotReached(const QList<qint64> &ids, const QString &why);

    const std::vector<CheckOverview> &overviews() const { return m_rows; }
    // The check of a row or of a row under it; null for no row.
    const CheckOverview *overviewAt(const QModelIndex &index) const;
    QModelIndex indexOf(qint64 id, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant checkData(const CheckOverview &o, int column, int role) const;
    QVariant shopData(const CheckOverview &o, const CheckOverview::Shop &shop, int column, int role) const;
    QString notesTip(const CheckOverview &o) const;
    void reindex();

    std::vector<CheckOverview> m_rows;
    std::vector<Note> m_notes;
    QHash<qint64, int> m_rowOf;
    std::optional<qint64> m_running;
    QSet<qint64> m_notReached;
    QString m_notReachedWhy;
};

// The rows shown: those of one group (or all), whose keyword, nick or group holds a text; sorted by any
// column with the model's sort keys.
class OverviewFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit OverviewFilter(QObject *parent = nullptr);

    void setText(const QString &text);
    // None: every group; empty: the checks without a group.
    void setGroup(const std::optional<QString> &group);
    // None: every shop.
    void setSeller(const std::optional<QString> &seller);
    // None: both devices.
    void setDevice(std::optional<shoprank::Device> device);

    // The checks shown, in the order shown.
    std::vector<const CheckOverview *> shown() const;
    RunCounts counts() const { return CountsOf(shown()); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_text;
    std::optional<QString> m_group;
    std::optional<QString> m_seller;
    std::optional<shoprank::Device> m_device;
};

// "visibility 62 (↑4 since last time)" of the checks (see base/Visibility.h): their last searches against
// the comparable ones before; empty when none of them has a verdict yet.
QString VisibilityLine(const std::vector<const CheckOverview *> &checks);

// Shops side by side: "小店A：上升 1 · 新进 0 …", one part per shop of `checks` in the order they first
// appear; empty when they are all of one shop (the list's own counts say it all then).
QString ShopCountsLine(const std::vector<const CheckOverview *> &checks);
// The visibility of `checks` along their last `steps` comparable searches, oldest first: at each step back,
// the mean score of every check's search so many back. What the header's sparkline draws.
std::vector<int> VisibilityAlong(const std::vector<const CheckOverview *> &checks, std::size_t steps = 30);

} // namespace shoprank

Q_DECLARE_METATYPE(shoprank::Sparkline)
Q_DECLARE_METATYPE(shoprank::OverviewModel::Tone)
