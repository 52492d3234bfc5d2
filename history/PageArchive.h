// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace shoprank {

// The pages ShopRank did not understand (a page of another kind, a result list it could not read, a page
// count that is no number), kept byte for byte in pages/ of the data folder for a report: only the
// newest ones, so the folder never grows without end.
class PageArchive {
public:
    static constexpr int kKept = 20;

    // `folder` is pages/ of the data folder; it is made when the first page is kept.
    explicit PageArchive(QString folder);

    const QString &folder() const { return m_folder; }

    // Saves the page as TIME_KEYWORD_pN.html (the keyword made safe for a file name) and removes the
    // oldest beyond kKept; the file's path, or why it could not be saved.
    Result<QString> keep(const QByteArray &page, const QString &keyword, int number,
                         const QDateTime &now = QDateTime::currentDateTime());

private:
    QString m_folder;
};

// A keyword as part of a file name: characters no file system takes, blanks and control characters
// become "_"; at most 40 characters.
QString FileSafe(const QString &text);

} // namespace shoprank
