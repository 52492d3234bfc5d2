#include "history/HistoryList.h"

#include "gbk/Gbk.h"
#include "history/HistoryLines.h"
#include "history/SafeSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>

namespace shoprank {

namespace {

struct FileLines {
    std::vector<QByteArray> lines;
    std::optional<QString> problem; // the file exists but cannot be read
};

FileLines readLines(const QString &path) {
    FileLines read;
    QFile file(path);
    if (!file.exists())
        return read;
    if (!file.open(QIODevice::ReadOnly)) {
        read.problem = file.errorString();
        return read;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.problem = file.errorString();
        return read;
    }
    for (std::string &line : SplitHistoryLines(View(bytes)))
        read.lines.push_back(QByteArray::fromStdString(line));
    return read;
}

QByteArray joined(const std::vector<QByteArray> &lines) {
    std::vector<std::string> text;
    text.reserve(lines.size());
    for (const QByteArray &line : lines)
        text.push_back(line.toStdString());
    return QByteArray::fromStdString(JoinHistoryLines(text));
}

// Holds the lock file beside the history while a change reads and replaces it. A lock left behind by a
// program that has died is taken over; one that a live program holds for longer than `wait` is not.
class HistoryLock {
public:
    HistoryLock(const QString &historyPath, std::chrono::milliseconds wait)
        : m_lock(historyPath + QStringLiteral(".lock")) {
        m_lock.setStaleLockTime(0); // only a dead owner makes a lock stale, however old it is
        m_held = m_lock.tryLock(int(wait.count()));
    }
    bool held() const { return m_held; }
    QString problem() const {
        switch (m_lock.error()) {
        case QLockFile::LockFailedError:
            return QCoreApplication::translate("HistoryList",
                                               "another program kept the file locked too long");
        case QLockFile::PermissionError:
            return QCoreApplication::translate("HistoryList", "no lock file can be made in its folder");
        default:
            return QCoreApplication::translate("HistoryList", "the file could not be locked");
        }
    }

private:
    QLockFile m_lock;
    bool m_held = false;
};

} // namespace

HistoryList::HistoryList(QString filePath, QObject *parent)
    : QAbstractListModel(parent), m_filePath(std::move(filePath)) {}

std::optional<QString> HistoryList::load() {
    FileLines read = readLines(m_filePath);
    m_unsaved.clear();
    show(read.problem ? std::vector<QByteArray>{} : std::move(read.lines));
    if (read.problem)
        return QStringLiteral("Cannot open file \"%1\". %2")
            .arg(QDir::toNativeSeparators(QFileInfo(m_filePath).absoluteFilePath()), *read.problem);
    return std::nullopt;
}

std::optional<QString> HistoryList::add(const QByteArray &line) {
    m_unsaved.push_back(line);
    std::optional<QString> failure;
    const HistoryLock lock(m_filePath, m_lockWait);
    if (!lock.held()) {
        failure = lock.problem();
    } else {
        FileLines read = readLines(m_filePath);
        if (read.problem) {
            // Whatever the file holds now would be lost by replacing it.
            failure = read.problem;
        } else {
            std::vector<QByteArray> lines = std::move(read.lines);
            lines.insert(lines.end(), m_unsaved.begin(), m_unsaved.end());
            failure = SaveWhole(m_filePath, joined(lines));
            if (!failure) {
                m_unsaved.clear();
                show(std::move(lines));
                return std::nullopt;
            }
        }
    }
    // Not saved: the list keeps the line all the same.
    std::vector<QByteArray> lines = m_lines;
    lines.push_back(line);
    show(std::move(lines));
    return failure;
}

std::optional<QString> HistoryList::clear() {
    const HistoryLock lock(m_filePath, m_lockWait);
    if (!lock.held())
        return lock.problem();
    if (auto failure = SaveWhole(m_filePath, QByteArray()))
        return failure;
    m_unsaved.clear();
    show({});
    return std::nullopt;
}

void HistoryList::show(std::vector<QByteArray> lines) {
    const bool grew =
        lines.size() > m_lines.size() && std::equal(m_lines.begin(), m_lines.end(), lines.begin());
    if (grew) {
        const int first = int(m_lines.size());
        beginInsertRows({}, first, int(lines.size()) - 1);
        m_lines = std::move(lines);
        endInsertRows();
    } else if (lines != m_lines) {
        beginResetModel();
        m_lines = std::move(lines);
        endResetModel();
    }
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
