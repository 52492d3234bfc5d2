// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Backoff.h"

#include "base/SafeSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace shoprank {

namespace {

// Keeps a growing wait in one small text file, so separate processes given the same folder share
// it. BackOff reads the state, raises the level and writes the new end; BackoffUntil reads that
// end back, and NotBackingOff turns it into a refusal. ClearBackoff deletes the file, which puts
// the level back to 0.
constexpr qint64 kFirstWaitS = qint64(30) * 60;
constexpr qint64 kLongestWaitS = qint64(6) * 60 * 60;

QString fileIn(const QString &folder) {
    return QDir(folder).filePath(QStringLiteral("backoff.txt"));
}

struct State {
    QDateTime until;
    int level = 0;
};

State read(const QString &folder) {
    State state;
    QFile file(fileIn(folder));
    // A missing or unreadable file gives an invalid date and level 0, which callers take as no
    // wait.
    if (!file.open(QIODevice::ReadOnly))
        return state;
    for (const QByteArray &line : file.read(4096).split('\n')) {
        if (line.startsWith("until="))
            state.until = QDateTime::fromString(QString::fromLatin1(line.mid(6)).trimmed(), Qt::ISODate);
        else if (line.startsWith("level="))
            state.level = std::clamp(line.mid(6).trimmed().toInt(), 0, 16);
    }
    return state;
}

} // namespace

std::optional<QDateTime> BackoffUntil(const QString &dataFolder, const QDateTime &now) {
    const State state = read(dataFolder);
    if (!state.until.isValid() || state.until <= now)
        return std::nullopt;
    // Never longer than the longest wait from now, whatever the file says: a date written by hand, or under
    // a clock that was wrong, must not silence the checks for good.
    return std::min(state.until, now.addSecs(kLongestWaitS));
}

Done NotBackingOff(const QString &dataFolder, const QDateTime &now) {
    if (const std::optional<QDateTime> until = BackoffUntil(dataFolder, now))
        return Fail(QCoreApplication::translate(
                        "Backoff", "the marketplace blocked the last run: scheduled runs wait until %1")
                        .arg(until->toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    return {};
}

Result<QDateTime> BackOff(const QString &dataFolder, const QDateTime &now) {
    const State before = read(dataFolder);
    const int level = std::min(before.level + 1, 16);
    // Level 1 waits 1800 s and level 4 waits 1800 << 3 = 14400 s. Level 5 would be 28800 s and is
    // cut to 21600. Holding the shift at 10 keeps the product far from overflow.
    const qint64 wait = std::min(kLongestWaitS, kFirstWaitS << std::min(level - 1, 10));
    const QDateTime until = now.addSecs(wait);
    const QByteArray text =
        "until=" + until.toString(Qt::ISODate).toLatin1() + "\nlevel=" + QByteArray::number(level) + '\n';
    if (Done saved = SaveWhole(fileIn(dataFolder), text); !saved)
        return saved.failure();
    return until;
}

void ClearBackoff(const QString &dataFolder) {
    QFile::remove(fileIn(dataFolder));
}

} // namespace shoprank
