#include "history/HistoryList.h"

#include "gbk/Gbk.h"
#include "history/HistoryLines.h"
#include "history/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    return SaveWhole(m_filePath, QByteArray::fromStdString(JoinHistoryLines(lines)));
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
