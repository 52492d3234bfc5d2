#include "HistoryList.h"

#include "Gbk.h"
#include "HistoryLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace shoprank {

HistoryList::HistoryList(QString filePath, QObject *parent)
    : QAbstractListModel(parent), m_filePath(std::move(filePath)) {}

std::optional<QString> HistoryList::load() {
    beginResetModel();
    m_lines.clear();
    std::optional<QString> problem;
    QFile file(m_filePath);
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError) {
                for (std::string &line : SplitHistoryLines(View(bytes)))
                    m_lines.push_back(QByteArray::fromStdString(line));
            } else {
                m_lines.clear();
                problem = file.errorString();
            }
        } else {
            problem = file.errorString();
        }
    }
    endResetModel();
    if (problem)
        return QStringLiteral("Cannot open file \"%1\". %2")
            .arg(QDir::toNativeSeparators(QFileInfo(m_filePath).absoluteFilePath()), *problem);
    return std::nullopt;
}

std::optional<QString> HistoryList::add(const QByteArray &line) {
    const int row = int(m_lines.size());
    beginInsertRows({}, row, row);
    m_lines.push_back(line);
    endInsertRows();
    return save();
}

void HistoryList::clear() {
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

std::optional<QString> HistoryList::save() const {
    std::vector<std::string> lines;
    lines.reserve(m_lines.size());
    for (const QByteArray &line : m_lines)
        lines.push_back(line.toStdString());
    const std::string text = JoinHistoryLines(lines);

    // Written beside the old file and renamed over it: a failure at any point leaves the old file whole.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The flush is checked here because commit() would still rename a file whose buffered tail failed to
    // reach the disk (seen with a full disk: the old history replaced by a truncated one).
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

int HistoryList::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant HistoryList::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return FromGbk(View(m_lines[std::size_t(index.row())]));
}

} // namespace shoprank
