// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/SecretStore.h"

#include "base/SafeSave.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLockFile>

#include <qt6keychain/keychain.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Stores each channel's address and signing secret under names, in the desktop's keyring or in a
// JSON file only its owner can read. Open picks the place; with the keyring, read and write turn
// to the file when the keyring does not serve, and remove clears both. Changes to the file go
// through changeFile, which locks, reads, edits and rewrites it whole. The functions at the end
// translate between a Channel and its two named secrets. Changing the service or file name here
// would leave secrets already saved unfound.
const QString KeyringService = u"ShopRank"_s;
const QString FileName = u"secrets.json"_s;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Runs a keyring job to its end on this thread's event loop.
void runJob(QKeychain::Job &job) {
    // A job deletes itself after finishing by default, but these live on the caller's stack and
    // are still asked for their error and data afterwards.
    job.setAutoDelete(false);
    // Without this fallback the library reports a failure instead of storing the secret
    // unencrypted itself, and write can then choose the owner-only file.
    job.setInsecureFallback(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    // If the job finishes inside start(), quit() has come before exec() and has no effect, so
    // entering the loop then would wait forever.
    if (!finished)
        loop.exec();
}

// The secrets file's content; nothing is read from a file others could read or that is not ours.
Result<QJsonObject> readFile(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW refuses a symbolic link in the file's place, and O_CLOEXEC keeps the descriptor
    // from programs started meanwhile. The checks below use this descriptor, so they concern the
    // very file that is read, even if the path is replaced in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        // No file yet means no secrets yet, which lets the first write start from an empty object.
        if (error == ENOENT)
            return QJsonObject();
        return Fail(QCoreApplication::translate("SecretStore", "The secrets file %1 cannot be opened: %2")
                        .arg(path, systemError(error)));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Fail(
            QCoreApplication::translate("SecretStore", "The secrets file %1 is not a plain file.").arg(path));
    }
    if (info.st_uid != ::geteuid()) {
        ::close(fd);
        return Fail(QCoreApplication::translate(
                        "SecretStore", "The secrets file %1 belongs to another user, so it was not read.")
                        .arg(path));
    }
    // 077 covers all rights of group and others: 0600 leaves 0 and passes, while 0640 leaves 040
    // and is refused.
    if ((info.st_mode & 077) != 0) {
        ::close(fd);
        const QString mode = u"0"_s + QString::number(info.st_mode & 0777, 8);
        return Fail(QCoreApplication::translate(
                        "SecretStore",
                        "The secrets file %1 has mode %2, so others may read it; it was not read. Make it "
                        "readable only by you (chmod 600 %1), and change the robots' addresses if someone "
                        "else may have read them.")
                        .arg(path, mode));
    }
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // errno is copied first because close() may change it.
            const int error = errno;
            ::close(fd);
            return Fail(QCoreApplication::translate("SecretStore", "The secrets file %1 cannot be read: %2")
                            .arg(path, systemError(error)));
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Broken JSON is a failure, not an empty object; otherwise changeFile would replace the whole
    // file with just the secret being saved.
    if (error.error != QJsonParseError::NoError)
        return Fail(QCoreApplication::translate("SecretStore", "The secrets file %1 cannot be read: %2")
                        .arg(path, error.errorString()));
    if (!document.isObject())
        return Fail(
            QCoreApplication::translate(
                "SecretStore", "The secrets file %1 cannot be read: it holds no JSON object of secrets")
                .arg(path));
    return document.object();
}

// Writes the whole file anew, readable by its owner only from its first byte.
Done writeFile(const QString &path, const QJsonObject &secrets) {
    if (Done saved =
            SaveWhole(path, QJsonDocument(secrets).toJson(QJsonDocument::Indented), FileAccess::OwnerOnly);
        !saved)
        return Fail(QCoreApplication::translate("SecretStore", "The secrets file %1 cannot be written: %2")
                        .arg(path, saved.reason()));
    return {};
}

// The lock spans both read and write, so two programs saving different secrets do not lose each
// other's. The folder is made first because the lock file lies in it too.
template <typename Change> Done changeFile(const QString &path, Change change) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Fail(QCoreApplication::translate("SecretStore", "Cannot make the folder %1")
                        .arg(QFileInfo(path).absolutePath()));
    QLockFile lock(path + u".lock"_s);
    if (!lock.tryLock(5'000))
        return Fail(
            QCoreApplication::translate("SecretStore", "The secrets file %1 stays locked by another program.")
                .arg(path));
    // A file that may not be read is not written over either: its owner decides what happens to it.
    auto secrets = readFile(path);
    if (!secrets)
        return secrets.failure();
    change(*secrets);
    return writeFile(path, *secrets);
}

// The id "shop1" gives "channel/shop1/address", used both as the keyring's key and as the member
// name in the file.
QString addressName(const QString &channelId) {
    return u"channel/"_s + channelId + u"/address"_s;
}

QString secretName(const QString &channelId) {
    return u"channel/"_s + channelId + u"/signing-secret"_s;
}

} // namespace

SecretStore SecretStore::Open(const QString &dataFolder, const QDBusConnection &bus) {
    if (bus.isConnected() && bus.interface()) {
        const QDBusConnectionInterface *busInterface = bus.interface();
        // A keyring service that is not running but that the bus can start on demand counts as
        // present too.
        const QStringList activatable = busInterface->activatableServiceNames().value();
        for (const QString &service :
             {u"org.freedesktop.secrets"_s, u"org.kde.kwalletd5"_s, u"org.kde.kwalletd6"_s})
            if (busInterface->isServiceRegistered(service).value() || activatable.contains(service))
                return InKeyring(dataFolder);
    }
    return InFile(dataFolder);
}

SecretStore SecretStore::InFile(const QString &dataFolder) {
    return SecretStore(Where::File, QDir(dataFolder).filePath(FileName));
}

// The file's path is kept here as well, since it is the fallback when the keyring fails.
SecretStore SecretStore::InKeyring(const QString &dataFolder) {
    return SecretStore(Where::Keyring, QDir(dataFolder).filePath(FileName));
}

QString SecretStore::describe() const {
    if (m_where == Where::Keyring)
        return QCoreApplication::translate(
                   "SecretStore",
                   "the desktop's keyring (where it cannot keep them: the file %1, readable only "
                   "by you)")
            .arg(m_file);
    return QCoreApplication::translate("SecretStore", "the file %1, readable only by you").arg(m_file);
}

QString SecretStore::lookedIn() const {
    if (m_where == Where::Keyring)
        return QCoreApplication::translate("SecretStore", "in neither the desktop's keyring nor the file %1")
            .arg(m_file);
    return QCoreApplication::translate("SecretStore",
                                       "not in the file %1 (no desktop keyring is reachable from here)")
        .arg(m_file);
}

// Hands the note over once and empties it. write clears it at its start, so it tells of the latest
// write only.
QString SecretStore::takeFallbackNote() {
    return std::exchange(m_fallbackNote, QString());
}

// Tells three cases apart: a value, an empty optional when no secret is stored, and a failure when
// that could not be found out.
Result<std::optional<QString>> SecretStore::read(const QString &name) const {
    QString keyringProblem;
    if (m_where == Where::Keyring) {
        QKeychain::ReadPasswordJob job(KeyringService);
        job.setKey(name);
        runJob(job);
        if (job.error() == QKeychain::NoError)
            return std::optional(job.textData());
        // A missing entry is no problem, and any other error is only remembered for now, as the
        // file may still hold the secret.
        if (job.error() != QKeychain::EntryNotFound)
            keyringProblem =
                QCoreApplication::translate("SecretStore", "The desktop's keyring did not give “%1”: %2")
                    .arg(name, job.errorString());
    }
    // A keyring that could not keep a secret had it put in the file; a program without the keyring finds
    // there what was saved by one without it.
    auto secrets = readFile(m_file);
    // When both places fail, the keyring's reason is reported, since it was asked first.
    if (!secrets)
        return keyringProblem.isEmpty() ? secrets.failure() : Fail(keyringProblem);
    const QJsonValue value = secrets->value(name);
    if (value.isString())
        return std::optional(value.toString());
    // Nothing in the file does not prove the secret is missing while the keyring could not answer,
    // so this is a failure and not an empty result.
    if (!keyringProblem.isEmpty())
        return Fail(keyringProblem);
    return std::optional<QString>();
}

// Succeeds when either place kept the value; a caller learns from takeFallbackNote that it went to
// the file instead of the keyring.
Done SecretStore::write(const QString &name, const QString &value) {
    m_fallbackNote.clear();
    if (m_where == Where::Keyring) {
        QKeychain::WritePasswordJob job(KeyringService);
        job.setKey(name);
        job.setTextData(value);
        runJob(job);
        if (job.error() == QKeychain::NoError) {
            // An older copy in the file would be found by a program without the keyring: it goes.
            if (QFileInfo::exists(m_file))
                return changeFile(m_file, [&](QJsonObject &secrets) { secrets.remove(name); });
            return {};
        }
        m_fallbackNote =
            QCoreApplication::translate(
                "SecretStore",
                "The desktop's keyring could not keep the secrets (%1); they are kept in the file "
                "%2, readable only by you.")
                .arg(job.errorString(), m_file);
    }
    return changeFile(m_file, [&](QJsonObject &secrets) { secrets.insert(name, value); });
}

// Forgetting a secret that was never stored succeeds, so a removal can be repeated. A keyring that
// still gives the secret ends this before the file is touched.
Done SecretStore::remove(const QString &name) {
    if (m_where == Where::Keyring) {
        QKeychain::DeletePasswordJob job(KeyringService);
        job.setKey(name);
        runJob(job);
        // A keyring that cannot forget may just be one that never kept anything (no default collection):
        // only a secret it still gives is one it failed to forget.
        if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
            QKeychain::ReadPasswordJob still(KeyringService);
            still.setKey(name);
            runJob(still);
            if (still.error() == QKeychain::NoError)
                return Fail(QCoreApplication::translate("SecretStore",
                                                        "The desktop's keyring did not forget “%1”: %2")
                                .arg(name, job.errorString()));
        }
    }
    // Without this check changeFile would create a secrets file just to remove nothing from it.
    if (!QFileInfo::exists(m_file))
        return {};
    return changeFile(m_file, [&](QJsonObject &secrets) { secrets.remove(name); });
}

// The address is written first, so it may already be saved when the signing secret fails.
Done SaveChannelSecrets(SecretStore &store, const Channel &channel) {
    if (Done done = store.write(addressName(channel.id), channel.address); !done)
        return done;
    // An emptied signing secret is removed, so that an earlier one does not come back with the
    // next WithChannelSecrets.
    if (channel.signingSecret.isEmpty())
        return store.remove(secretName(channel.id));
    return store.write(secretName(channel.id), channel.signingSecret);
}

// Works on its own copy of the channel and fills it only after both reads succeeded. A secret that
// is not stored becomes an empty string, not a failure.
Result<Channel> WithChannelSecrets(const SecretStore &store, Channel channel) {
    auto address = store.read(addressName(channel.id));
    if (!address)
        return address.failure();
    auto secret = store.read(secretName(channel.id));
    if (!secret)
        return secret.failure();
    channel.address = address->value_or(QString());
    channel.signingSecret = secret->value_or(QString());
    return channel;
}

// Stops at the first failure, which leaves the signing secret stored if the address could not be
// removed; calling again picks up from there.
Done ForgetChannelSecrets(SecretStore &store, const QString &channelId) {
    if (Done done = store.remove(addressName(channelId)); !done)
        return done;
    return store.remove(secretName(channelId));
}

} // namespace shoprank
