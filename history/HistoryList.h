#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace shoprank {

// The history lines, in the order they were added, as GBK bytes, and the file that keeps them.
class HistoryList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit HistoryList(QString filePath, QObject *parent = nullptr);

    const QString &filePath() const { return m_filePath; }
    const std::vector<QByteArray> &lines() const { return m_lines; }

    // Replaces the lines with the file's, if there is one. When it exists but cannot be read, the list
    // is left empty and the message for the user is returned.
    std::optional<QString> load();

    // Appends a line and saves the whole list; returns the reason when the file could not be written.
    // The list keeps the line either way.
    std::optional<QString> add(const QByteArray &line);

    // Empties the list; the file follows at the next save.
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::optional<QString> save() const;

    QString m_filePath;
    std::vector<QByteArray> m_lines;
};

} // namespace shoprank
