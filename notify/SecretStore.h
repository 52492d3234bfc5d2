// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "notify/Channel.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace shoprank {

// Where robot addresses (they carry the access token) and signing secrets are kept: the desktop's keyring
// through QtKeychain when a keyring service runs on the session bus, and a file in the data folder that
// only the user can read (0600, created so, and refused when it has become looser). A secret is looked for
// in the keyring first, then in the file, so whoever saved it (the window with its keyring, a cron job with
// no session bus) is found by every other starter. A keyring that runs but cannot keep a secret (no
// default collection, a locked or broken one) never loses it: it goes to the file, and the store says so.
// QtKeychain's plain-text fallback is never used. Keyring calls wait on the calling thread's event loop:
// use the store from the program's main thread.
class SecretStore {
public:
    enum class Where { Keyring, File }; // where a secret is looked for first, and kept when it can be

    // The keyring first when org.freedesktop.secrets (or KWallet) is on `bus`, owned or activatable; the
    // file always.
    static SecretStore Open(const QString &dataFolder,
                            const QDBusConnection &bus = QDBusConnection::sessionBus());
    static SecretStore InFile(const QString &dataFolder);
    static SecretStore InKeyring(const QString &dataFolder);

    Where where() const { return m_where; }
    // Where secrets are kept, for the settings window: "the desktop's keyring (…)" or "the file …".
    QString describe() const;
    // Where a secret was looked for, as the end of "its address is …" when it was found nowhere: "in neither
    // the desktop's keyring nor the file …", or "not in the file … (no desktop keyring is reachable …)".
    QString lookedIn() const;
    // The file that holds the secrets when no keyring runs or the keyring cannot keep them.
    QString filePath() const { return m_file; }

    Result<std::optional<QString>> read(const QString &name) const;
    Done write(const QString &name, const QString &value);
    Done remove(const QString &name);

    // Why the last write went to the file although a keyring runs, in words for the person who saved; empty
    // when it did not. Taken once: the next call says nothing until another write falls back.
    QString takeFallbackNote();

private:
    SecretStore(Where where, QString file) : m_where(where), m_file(std::move(file)) {}

    Where m_where;
    QString m_file;
    QString m_fallbackNote;
};

// A channel's address and signing secret, filed under its id.
Done SaveChannelSecrets(SecretStore &store, const Channel &channel);
// `channel` with its address and signing secret read from the store.
Result<Channel> WithChannelSecrets(const SecretStore &store, Channel channel);
Done ForgetChannelSecrets(SecretStore &store, const QString &channelId);

} // namespace shoprank
