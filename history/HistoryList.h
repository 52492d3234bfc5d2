// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace shoprank {

// The history lines, in the order they were added, as GBK bytes, and the file that keeps them.
//
// Several programs may write the same file (the window, a scheduled shoprank-cli, a second window): every
// change happens under a lock file beside it and starts from what the file holds at that moment, so no
// program's lines are lost to another's save.
class HistoryList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit HistoryList(QString filePath, QObject *parent = nullptr);

    const QString &filePath() const { return m_filePath; }
    const std::vector<QByteArray> &lines() const { return m_lines; }

    // How long a change waits for another program's lock before it counts as failed.
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }

    // Replaces the lines with the file's, if there is one. When it exists but cannot be read, the list
    // is left empty and the failure is the message for the user.
    Done load();

    // Adds a line to the file as it stands now and shows the file's lines; fails when the file could not
    // be written. Then the list keeps the line, and the next successful change writes it.
    Done add(const QByteArray &line);

    // Empties the list and the file; when the file could not be emptied, leaves both as they were.
    Done clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QString lockPath() const;
    // Shows `lines`: appended rows when the list only grew, else the whole list anew.
    void show(std::vector<QByteArray> lines);

    QString m_filePath;
    std::vector<QByteArray> m_lines;
    // Lines added here that the file does not hold yet, because a save failed.
    std::vector<QByteArray> m_unsaved;
    std::chrono::milliseconds m_lockWait{5000};
};

} // namespace shoprank
