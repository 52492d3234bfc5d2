// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace shoprank {

// What the windows remember from one start to the next, in a small INI file of the data folder: where each
// window stood and how large it was, and the check searched last. Not in the rank database: the main
// window is on screen before the database is opened.
class WindowState {
public:
    explicit WindowState(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }

    // The check searched last; none before the first search.
    std::optional<Check> lastCheck() const;
    Done setLastCheck(const Check &check);

    // A window's place and size as Qt keeps them (QWidget::saveGeometry); empty when none is kept.
    QByteArray geometry(const QString &window) const;
    Done setGeometry(const QString &window, const QByteArray &geometry);

private:
    Done write(const QString &name, const QVariant &value);

    QString m_path;
};

} // namespace shoprank
