// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryList.h"

#include "base/FileLock.h"
#include "base/SafeSave.h"
#include "gbk/Gbk.h"
#include "history/HistoryLines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace shoprank {

namespace {

// Shows a history file's GBK lines as a list model and keeps the two in step. Changes take a lock
// file, replace the whole file and reach the views through show(). Lines that could not be saved
// stay listed and wait in m_unsaved for the next add() that succeeds, unless load() or a
// successful clear() drops them first.
struct FileLines {
    std::vector<QByteArray> lines;
    std::optional<QString> problem; // the file exists but cannot be read
};

FileLines readLines(const QString &path) {
    FileLines read;
    QFile file(path);
    // A missing file is an empty history, not a problem, so the first add() can start one.
    if (!file.exists())
        return read;
    if (!file.open(QIODevice::ReadOnly)) {
        read.problem = file.errorString();
        return read;
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before an error. Taken as the whole file, that part would be
    // written back by add() and the rest lost.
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

// Why the history could not be changed: another program kept it locked too long, or no lock file can be
// made.
QString lockFailure(const FileLock &lock, const Done &locked) {
    if (!lock.busy())
        return locked.reason();
    const std::optional<LockHolder> owner = lock.holder();
    return owner
               ? QCoreApplication::translate("HistoryList",
                                             "another program (%1) kept the file locked too long")
                     .arg(FileLock::describe(*owner))
               : QCoreApplication::translate("HistoryList", "another program kept the file locked too long");
}

} // namespace

HistoryList::HistoryList(QString filePath, QObject *parent)
    : QAbstractListModel(parent), m_filePath(std::move(filePath)) {}

Done HistoryList::load() {
    FileLines read = readLines(m_filePath);
    m_unsaved.clear();
    show(read.problem ? std::vector<QByteArray>{} : std::move(read.lines));
    // Both places are filled in one call, so a "%2" inside the path is left alone.
    if (read.problem)
        return Fail(
            QStringLiteral("Cannot open file \"%1\". %2")
                .arg(QDir::toNativeSeparators(QFileInfo(m_filePath).absoluteFilePath()), *read.problem));
    return {};
}

Done HistoryList::add(const QByteArray &line) {
    // Queued before anything can fail, so each failure below leaves the line waiting for the next
    // add().
    m_unsaved.push_back(line);
    std::optional<QString> failure;
    // Locked before reading: a line another program saved between our read and our save would
    // otherwise be overwritten.
    FileLock lock(lockPath());
    if (Done locked = lock.acquire(m_lockWait); !locked) {
        failure = lockFailure(lock, locked);
    } else {
        FileLines read = readLines(m_filePath);
        if (read.problem) {
            // Whatever the file holds now would be lost by replacing it.
            failure = read.problem;
        } else {
            std::vector<QByteArray> lines = std::move(read.lines);
            // With A in the file and B left from a failed add(), adding C writes A, B, C.
            lines.insert(lines.end(), m_unsaved.begin(), m_unsaved.end());
            if (Done saved = SaveWhole(m_filePath, joined(lines)); !saved) {
                failure = saved.reason();
            } else {
                m_unsaved.clear();
                show(std::move(lines));
                return {};
            }
        }
    }
    // Not saved: the list keeps the line all the same.
    std::vector<QByteArray> lines = m_lines;
    // Only the new line: earlier unsaved ones joined m_lines when their own add() failed and would
    // show twice.
    lines.push_back(line);
    show(std::move(lines));
    return Fail(*failure);
}

Done HistoryList::clear() {
    FileLock lock(lockPath());
    if (Done locked = lock.acquire(m_lockWait); !locked)
        return Fail(lockFailure(lock, locked));
    if (Done saved = SaveWhole(m_filePath, QByteArray()); !saved)
        return saved;
    // Forgotten only once the file is emptied; a failed save leaves the list and the waiting lines
    // as they were.
    m_unsaved.clear();
    show({});
    return {};
}

QString HistoryList::lockPath() const {
    return m_filePath + QStringLiteral(".lock");
}

void HistoryList::show(std::vector<QByteArray> lines) {
    // Pure growth is announced as inserted rows, so views keep their selection, which a reset
    // would lose. Going from 3 lines to 5 inserts rows 3 to 4. The size test comes first to keep
    // std::equal inside the new lines.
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
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant HistoryList::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    // Decoded only for display; m_lines keeps the file's own bytes.
    return FromGbk(View(m_lines[std::size_t(index.row())]));
}

} // namespace shoprank
