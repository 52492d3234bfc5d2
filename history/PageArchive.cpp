// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/PageArchive.h"

#include "base/SafeSave.h"

#include <QDir>
#include <QFileInfo>

namespace shoprank {

PageArchive::PageArchive(QString folder) : m_folder(std::move(folder)) {}

QString FileSafe(const QString &text) {
    QString safe;
    // Each character is replaced one for one, so "a/b c" becomes "a_b_c" and the length stays the
    // same until the cut below.
    for (const QChar c : text) {
        const bool bad = c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' ||
                         c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c.isSpace() ||
                         c.unicode() == 0x7F;
        safe += bad ? QChar(u'_') : c;
    }
    // No hidden file, no "..".
    while (safe.startsWith(u'.'))
        safe[0] = u'_';
    safe = safe.left(40);
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

Result<QString> PageArchive::keep(const QByteArray &page, const QString &keyword, int number,
                                  const QDateTime &now) {
    QDir dir(m_folder);
    const QString stem = now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + u'_' + FileSafe(keyword) +
                         QStringLiteral("_p%1").arg(number);
    QString name = stem + QStringLiteral(".html");
    // Two pages with the same keyword, number and millisecond would share a name, and the save
    // would replace the first. The second therefore ends in "-2.html", the next in "-3.html".
    for (int n = 2; dir.exists(name); ++n)
        name = stem + QStringLiteral("-%1.html").arg(n);
    const QString path = dir.filePath(name);
    if (Done saved = SaveWhole(path, page); !saved)
        return saved.failure();

    // The newest stay: the names begin with the time.
    const QStringList pages =
        dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name | QDir::Reversed);
    // Reversed order puts the newest first, so indexes 0 to 19 stay; with 21 pages only pages[20]
    // goes. A failed save has returned by now, so it costs no older page.
    for (qsizetype i = kKept; i < pages.size(); ++i)
        dir.remove(pages[i]);
    return QDir::toNativeSeparators(path);
}

} // namespace shoprank
