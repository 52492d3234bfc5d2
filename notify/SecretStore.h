#pragma once

#include "base/Result.h"
#include "notify/Channel.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace shoprank {

// Where robot addresses (they carry the access token) and signing secrets are kept: the desktop's
// keyring through QtKeychain when a keyring service runs on the session bus, otherwise a file in the
// data folder that only the user can read (0600, created so, and refused when it has become looser).
// QtKeychain's plain-text fallback is never used. Keyring calls wait on the calling thread's event
// loop: use the store from the program's main thread.
class SecretStore {
public:
    enum class Where { Keyring, File };

    // The keyring when org.freedesktop.secrets (or KWallet) is on `bus`, owned or activatable; else the file.
    static SecretStore Open(const QString &dataFolder,
                            const QDBusConnection &bus = QDBusConnection::sessionBus());
    static SecretStore InFile(const QString &dataFolder);
    static SecretStore InKeyring();

    Where where() const { return m_where; }
    // "the desktop's keyring" or "the file …/secrets.json, readable only by you".
    QString describe() const;
    // The file that holds the secrets when no keyring runs.
    QString filePath() const { return m_file; }

    Result<std::optional<QString>> read(const QString &name) const;
    Done write(const QString &name, const QString &value);
    Done remove(const QString &name);

private:
    SecretStore(Where where, QString file) : m_where(where), m_file(std::move(file)) {}

    Where m_where;
    QString m_file;
};

// A channel's address and signing secret, filed under its id.
Done SaveChannelSecrets(SecretStore &store, const Channel &channel);
// `channel` with its address and signing secret read from the store.
Result<Channel> WithChannelSecrets(const SecretStore &store, Channel channel);
Done ForgetChannelSecrets(SecretStore &store, const QString &channelId);

} // namespace shoprank
