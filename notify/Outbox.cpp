// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/Outbox.h"

#include "notify/Digest.h"

#include "base/SafeSave.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>

#include <thread>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Keeps a small JSON file per channel with the times of its recent messages and at most one digest
// waiting to be sent. The methods that edit a state go through changeState, which locks, reads a
// State, lets a lambda edit it and writes it back; held reads under the same lock but writes
// nothing. The digest stays JSON inside the State, and heldDigest and heldJson convert it where
// items matter. A place is taken with reserve, a digest is parked with hold, and release drops its
// items once they went out.
struct State {
    QList<qint64> sent; // ms since the epoch
    QJsonObject held;   // a digest as WebhookMessage writes it; empty: nothing kept
};

Result<State> readState(const QString &path) {
    QFile file(path);
    if (!file.exists())
        return State{};
    if (!file.open(QIODevice::ReadOnly))
        return Fail(
            QCoreApplication::translate("Outbox", "Cannot read %1: %2").arg(path, file.errorString()));
    // The file is only ever replaced whole, so anything unreadable in it is not ours: start afresh.
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    State state;
    const QJsonArray sent = json.value(u"sent"_s).toArray();
    // Times pass through JSON as doubles, exact up to 2^53 and so far beyond today's roughly
    // 1.7e12 milliseconds. An entry that is no number becomes 0, which reserve drops as too old.
    for (const auto &time : sent)
        state.sent << static_cast<qint64>(time.toDouble());
    state.held = json.value(u"held"_s).toObject();
    return state;
}

Done writeState(const QString &path, const State &state) {
    QJsonArray sent;
    for (const qint64 time : state.sent)
        sent.append(static_cast<double>(time));
    QJsonObject json{{u"sent"_s, sent}};
    if (!state.held.isEmpty())
        json.insert(u"held"_s, state.held);
    const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
    if (Done saved = SaveWhole(path, bytes); !saved)
        return Fail(QCoreApplication::translate("Outbox", "Cannot write %1: %2").arg(path, saved.reason()));
    return {};
}

// A digest that cannot be parsed or has no items counts as nothing held, not as an error, so it
// does not block later changes.
Result<std::optional<Digest>> heldDigest(const State &state) {
    if (state.held.isEmpty())
        return std::optional<Digest>();
    auto digest = DigestFromWebhookMessage(QJsonDocument(state.held).toJson(QJsonDocument::Compact));
    if (!digest || digest->items.isEmpty())
        return std::optional<Digest>();
    return std::optional<Digest>(std::move(*digest));
}

// A digest without items becomes an empty object, which writeState leaves out of the file.
QJsonObject heldJson(const Digest &digest) {
    if (digest.items.isEmpty())
        return {};
    return QJsonDocument::fromJson(WebhookMessage(digest)).object();
}

// Runs `change` on the channel's state under its lock and writes what it leaves.
template <typename Change> Done changeState(const QString &path, Change change) {
    // The lock comes before the read: two processes starting from the same state would each write
    // their own version, and the later write would undo the earlier one.
    QLockFile lock(path + u".lock"_s);
    if (!lock.tryLock(5'000))
        return Fail(
            QCoreApplication::translate("Outbox", "%1 stays locked by another program (lock error %2)")
                .arg(path, QString::number(static_cast<int>(lock.error()))));
    auto state = readState(path);
    if (!state)
        return state.failure();
    if (Done done = change(*state); !done)
        return done;
    return writeState(path, *state);
}

} // namespace

Outbox::Outbox(QString folder) : m_folder(std::move(folder)) {}

Done Outbox::forget(const QString &channelId) {
    QFile file(stateFile(channelId));
    if (file.exists() && !file.remove())
        return Fail(QCoreApplication::translate("Outbox", "%1 could not be removed: %2")
                        .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    return {};
}

// An id of 1 to 64 letters, digits, dashes or underscores is used as it stands: "shop-1" gives
// notify-shop-1.json. One like "a/b" is replaced by 32 hex digits of its SHA-256, so a slash
// cannot lead out of the folder.
QString Outbox::stateFile(const QString &channelId) const {
    static const QRegularExpression plain(u"^[A-Za-z0-9_-]{1,64}$"_s);
    const QString key =
        plain.match(channelId).hasMatch()
            ? channelId
            : QString::fromLatin1(
                  QCryptographicHash::hash(channelId.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    return QDir(m_folder).filePath(u"notify-"_s + key + u".json"_s);
}

// An empty optional means the place is taken; a value means none was. perWindow must be at least
// 1, because the wait is computed from an entry that exists only then.
Result<std::optional<std::chrono::milliseconds>> Outbox::reserve(const QString &channelId, int perWindow,
                                                                 std::chrono::milliseconds window,
                                                                 std::chrono::milliseconds maxWait) {
    if (!QDir().mkpath(m_folder))
        return Fail(QCoreApplication::translate("Outbox", "Cannot make the folder %1").arg(m_folder));
    const QString path = stateFile(channelId);
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + maxWait.count();
    for (;;) {
        qint64 wait = 0;
        Done done = changeState(path, [&](State &state) -> Done {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // Besides times that have left the window, this drops those over a second ahead of
            // now, as after the clock was set back; they would hold their places far too long.
            state.sent.removeIf(
                [&](qint64 time) { return time <= now - window.count() || time > now + 1000; });
            if (state.sent.size() < perWindow) {
                // Counting and recording happen under one lock, so two processes cannot both take
                // the last place.
                state.sent << now;
                return {};
            }
            std::sort(state.sent.begin(), state.sent.end());
            // A place is free once fewer than perWindow times remain. With perWindow 3, a window
            // of 60000, times 1000, 5000, 9000, 20000 and now 30000, index 4 - 3 = 1 picks 5000,
            // and the wait is 5000 + 60000 - 30000 + 1 = 35001. By then 1000 and 5000 have gone
            // and two are left.
            wait = state.sent[state.sent.size() - perWindow] + window.count() - now + 1;
            return {};
        });
        if (!done)
            return done.failure();
        if (wait <= 0)
            return std::optional<std::chrono::milliseconds>();
        if (QDateTime::currentMSecsSinceEpoch() + wait > deadline)
            return std::optional(std::chrono::milliseconds(wait));
        // Another process may take the place first: then this waits again, within the same bound.
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
}

Result<std::optional<Digest>> Outbox::held(const QString &channelId) const {
    const QString path = stateFile(channelId);
    QLockFile lock(path + u".lock"_s);
    if (!lock.tryLock(5'000))
        return Fail(
            QCoreApplication::translate("Outbox", "%1 stays locked by another program (lock error %2)")
                .arg(path, QString::number(static_cast<int>(lock.error()))));
    auto state = readState(path);
    if (!state)
        return state.failure();
    return heldDigest(*state);
}

Done Outbox::hold(const QString &channelId, const Digest &digest) {
    if (!QDir().mkpath(m_folder))
        return Fail(QCoreApplication::translate("Outbox", "Cannot make the folder %1").arg(m_folder));
    return changeState(stateFile(channelId), [&digest](State &state) -> Done {
        Digest merged = digest;
        if (auto older = heldDigest(state); older && *older)
            merged.carry(**older);
        state.held = heldJson(merged);
        return {};
    });
}

// `hears` runs while the channel's lock is held, so it must not call back into the Outbox for the
// same channel: that call would wait five seconds and fail.
Done Outbox::keepOnly(const QString &channelId, const std::function<bool(const DigestItem &)> &hears) {
    if (!QFile::exists(stateFile(channelId)))
        return {};
    return changeState(stateFile(channelId), [&hears](State &state) -> Done {
        auto kept = heldDigest(state);
        if (!kept || !*kept)
            return {};
        Digest &rest = **kept;
        const qsizetype before = rest.items.size();
        rest.items.removeIf([&hears](const DigestItem &item) { return !hears(item); });
        if (rest.items.size() != before)
            state.held = heldJson(rest);
        return {};
    });
}

// An item goes only if the same key was sent with an equal or later run time. If the 10:00 result
// was sent and another process has since kept the 11:00 one, the 11:00 one stays.
Done Outbox::release(const QString &channelId, const Digest &sent) {
    return changeState(stateFile(channelId), [&sent](State &state) -> Done {
        auto kept = heldDigest(state);
        if (!kept || !*kept)
            return {};
        QHash<QString, QDateTime> sentAt;
        for (const DigestItem &item : sent.items)
            sentAt.insert(item.key(), item.runTime);
        Digest &rest = **kept;
        rest.items.removeIf([&sentAt](const DigestItem &item) {
            const auto it = sentAt.constFind(item.key());
            return it != sentAt.constEnd() && *it >= item.runTime;
        });
        state.held = heldJson(rest);
        return {};
    });
}

} // namespace shoprank
