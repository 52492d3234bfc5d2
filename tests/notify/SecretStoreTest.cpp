// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/SecretStore.h"
#include "tests/support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace shoprank {
namespace {

// Checks that a channel's address and signing secret are kept either in a file that only its owner
// can read or in the desktop's keyring, and that they are found again from either place. The tests
// save the secrets of robot(), load them into a copy without them and compare the whole channel.
// Keyring tests run on a private session bus, with a bare service name or a real
// gnome-keyring-daemon on it. The bus has to be started before anything connects to it, and the
// tests close their named connections before it goes.
mode_t modeOf(const QString &path) {
    // Zeroed first, so a path that cannot be read gives mode 0, which matches none of the modes
    // the tests expect.
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // st_mode also holds the file type; the mask leaves the permission bits, so 0100600 becomes
    // 0600.
    return info.st_mode & 0777;
}

// Sets the process's umask while it lives.
class Umask {
public:
    // umask() sets the new mask and returns the old one in a single call, which is what the
    // destructor puts back. The mask belongs to the whole process, so it also affects files made
    // elsewhere while this lives.
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_old;
};

// Names another session bus in the environment while it lives.
class BusInEnvironment {
public:
    // The old value is read before the new one is set, since members are initialised ahead of the
    // constructor's body.
    explicit BusInEnvironment(const QString &address) : m_old(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    ~BusInEnvironment() { qputenv("DBUS_SESSION_BUS_ADDRESS", m_old); }
    BusInEnvironment(const BusInEnvironment &) = delete;
    BusInEnvironment &operator=(const BusInEnvironment &) = delete;

private:
    QByteArray m_old;
};

// The id becomes part of the storage key, as in "channel/team/address". Both secrets are filled
// in, so comparing with this channel shows whether either was lost.
Channel robot() {
    Channel c;
    c.id = QStringLiteral("team");
    c.label = QStringLiteral("运营群");
    c.kind = ChannelKind::DingTalk;
    c.address = QStringLiteral("https://oapi.dingtalk.com/robot/send?access_token=abc123");
    c.signingSecret = QStringLiteral("SECxyz");
    return c;
}

TEST(SecretFile, MadeReadableOnlyByTheUserAndReadBack) {
    QTemporaryDir data;
    SecretStore store = SecretStore::InFile(data.path());
    {
        // With no mask, a file created with the usual 0666 would keep all those bits, so 0600 can
        // only come from the store asking for it. The inner scope puts the mask back before the
        // rest of the test.
        Umask open(0); // whatever the umask, the file is never readable by others
        ASSERT_TRUE(SaveChannelSecrets(store, robot()).ok());
    }
    EXPECT_EQ(modeOf(store.filePath()), 0600u);
    // Written whole: no temporary file is left beside it.
    EXPECT_EQ(QDir(data.path()).entryList({QStringLiteral("secrets.json*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("secrets.json")});

    Channel bare = robot();
    bare.address.clear();
    bare.signingSecret.clear();
    // The bare channel still has its id, which is all that is needed to find its secrets.
    auto back = WithChannelSecrets(store, bare);
    ASSERT_TRUE(back.ok()) << back.reason().toStdString();
    EXPECT_EQ(*back, robot());

    ASSERT_TRUE(ForgetChannelSecrets(store, robot().id).ok());
    auto gone = store.read(QStringLiteral("channel/team/address"));
    // A secret that is not there is a successful read without a value; ok() is false only when the
    // place itself could not be read.
    ASSERT_TRUE(gone.ok());
    EXPECT_FALSE(gone->has_value());
    // This also shows that the file outlives the secrets removed from it, as modeOf would give 0
    // for a missing file.
    EXPECT_EQ(modeOf(store.filePath()), 0600u);
}

TEST(SecretFile, ALooserFileIsRefusedAndNeitherReadNorWritten) {
    QTemporaryDir data;
    SecretStore store = SecretStore::InFile(data.path());
    ASSERT_TRUE(SaveChannelSecrets(store, robot()).ok());
    // Others may now read the file. The store has to notice this at the next access, although it
    // wrote the file itself.
    ASSERT_EQ(::chmod(QFile::encodeName(store.filePath()).constData(), 0644), 0);
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    auto read = WithChannelSecrets(store, robot());
    ASSERT_FALSE(read.ok());
    // The reason names the file and its mode, so that the user can put it right, but must not
    // repeat the token from the address.
    EXPECT_TRUE(read.reason().contains(store.filePath())) << read.reason().toStdString();
    EXPECT_TRUE(read.reason().contains(QStringLiteral("0644"))) << read.reason().toStdString();
    EXPECT_FALSE(read.reason().contains(QStringLiteral("abc123")));

    // Writing is refused even for a key the file does not hold yet. The bytes and the mode are
    // compared afterwards, because a refusal must neither rewrite the file nor tighten its
    // permissions.
    EXPECT_FALSE(store.write(QStringLiteral("channel/other/address"), QStringLiteral("https://x")).ok());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(modeOf(store.filePath()), 0644u) << "the owner decides what happens to it";
}

TEST(SecretStoreChoice, KeyringOnlyWhenASecretServiceIsOnTheBus) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.started()) << bus.error().toStdString();
    QTemporaryDir data;
    QDBusConnection client = bus.connect(QStringLiteral("secrets-client"));
    // The bus is up but nobody owns the secret service's name yet, so the file is chosen.
    EXPECT_EQ(SecretStore::Open(data.path(), client).where(), SecretStore::Where::File);

    QDBusConnection service = bus.connect(QStringLiteral("secrets-service"));
    // Owning the name is enough to change the choice: nothing behind it answers requests, so Open
    // goes by the name's presence and not by a trial write.
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.secrets")));
    EXPECT_EQ(SecretStore::Open(data.path(), client).where(), SecretStore::Where::Keyring);
    QDBusConnection::disconnectFromBus(QStringLiteral("secrets-service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("secrets-client"));

    // A QDBusConnection made from a name that was never connected is a disconnected one, which
    // stands for a program run without a session bus.
    EXPECT_EQ(SecretStore::Open(data.path(), QDBusConnection(QStringLiteral("no-such-connection"))).where(),
              SecretStore::Where::File);
}

// A real Secret Service on a private bus: gnome-keyring-daemon with a keyring of its own. Unlocked, it has
// the default ("login") collection; started without a password, it runs with none, as some desktops do.
// libsecret keeps its first connection to the session bus for the life of the process (and ends the
// process when that bus goes), so every keyring of a test program runs on one bus.
class KeyringDaemon {
public:
    // Starts the daemon and waits until its name is on the bus. If it does not start or the name
    // does not appear within 10 seconds, running stays false, and tests have to check that before
    // using the keyring.
    KeyringDaemon(const test::PrivateBus &bus, bool withLoginCollection) {
        QDir(home.path()).mkpath(QStringLiteral("run"));
        // A runtime directory is expected to be open to its owner alone, whatever the umask gave
        // it.
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The daemon gets this bus and directories below home, so it neither touches the user's
        // own keyrings nor appears on the desktop's bus.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        process.setProcessEnvironment(environment);
        // In the foreground the daemon remains the process that QProcess started, so terminate()
        // reaches it.
        QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
        if (withLoginCollection)
            arguments << QStringLiteral("--unlock");
        process.start(QStringLiteral("/usr/bin/gnome-keyring-daemon"), arguments);
        if (!process.waitForStarted(10'000))
            return;
        if (withLoginCollection)
            process.write("a password for the test keyring");
        // With --unlock the daemon reads the password from its standard input up to the end, so
        // the channel must be closed before it can go on.
        process.closeWriteChannel();
        QDBusConnection client = bus.connect(QStringLiteral("keyring-watch"));
        // A started process is not yet a service, so the name is polled for; qWaitFor keeps
        // handling events meanwhile.
        running = QTest::qWaitFor(
            [&] {
                return client.interface()
                    ->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
                    .value();
            },
            10'000);
        QDBusConnection::disconnectFromBus(QStringLiteral("keyring-watch"));
    }
    // Waiting for the end lets the next daemon on the same bus take the name.
    ~KeyringDaemon() {
        process.terminate();
        process.waitForFinished(5'000);
    }
    KeyringDaemon(const KeyringDaemon &) = delete;
    KeyringDaemon &operator=(const KeyringDaemon &) = delete;

    // Declared before process and therefore destroyed after it, so the directory is still there
    // while the daemon shuts down.
    QTemporaryDir home;
    QProcess process;
    bool running = false;
};

// The channel as it is without its secrets; WithChannelSecrets has to make it equal to robot()
// again.
Channel bareRobot() {
    Channel bare = robot();
    bare.address.clear();
    bare.signingSecret.clear();
    return bare;
}

TEST(SecretKeyring, KeptInTheDesktopsKeyringOrInTheFileWhenItCannotKeepThem) {
    if (!QFile::exists(QStringLiteral("/usr/bin/gnome-keyring-daemon")))
        GTEST_SKIP() << "gnome-keyring is not installed (scripts/setup installs it)";
    test::PrivateBus bus;
    ASSERT_TRUE(bus.started()) << bus.error().toStdString();
    // libsecret, under QtKeychain, finds the bus through the environment.
    const BusInEnvironment onPrivateBus(bus.address());
    QDBusConnection client = bus.connect(QStringLiteral("keyring-client"));
    {
        // Each daemon lives in a block of its own, so the first has ended before the second starts
        // on the same bus.
        KeyringDaemon keyring(bus, true);
        ASSERT_TRUE(keyring.running) << keyring.process.readAllStandardError().toStdString();
        QTemporaryDir data;
        SecretStore store = SecretStore::Open(data.path(), client);
        EXPECT_EQ(store.where(), SecretStore::Where::Keyring);
        const Done saved = SaveChannelSecrets(store, robot());
        EXPECT_TRUE(saved.ok()) << saved.reason().toStdString();
        // The note is set only when secrets had to go to the file, so it is empty after a save
        // into the keyring.
        EXPECT_TRUE(store.takeFallbackNote().isEmpty());
        EXPECT_FALSE(QDir(keyring.home.filePath(QStringLiteral("data/keyrings")))
                         .entryList({QStringLiteral("*.keyring")}, QDir::Files)
                         .isEmpty())
            << "kept by the keyring daemon, in its own file";
        auto back = WithChannelSecrets(store, bareRobot());
        EXPECT_TRUE(back.ok() && *back == robot()) << (back.ok() ? "" : back.reason().toStdString());
        EXPECT_TRUE(ForgetChannelSecrets(store, robot().id).ok());
        auto gone = store.read(QStringLiteral("channel/team/address"));
        EXPECT_TRUE(gone.ok() && !gone->has_value());
        EXPECT_TRUE(QDir(data.path()).isEmpty()) << "nothing is written beside the keyring";
    }
    {
        // Without its default collection the keyring keeps nothing: the secrets go to the file, the seller
        // is told once, and every starter — with the keyring or without a session bus — finds them.
        KeyringDaemon keyring(bus, false);
        ASSERT_TRUE(keyring.running) << keyring.process.readAllStandardError().toStdString();
        QTemporaryDir data;
        SecretStore window = SecretStore::Open(data.path(), client);
        // The service's name is on the bus, so the keyring is chosen even though it has no
        // collection to keep anything in. That comes to light only on saving.
        ASSERT_EQ(window.where(), SecretStore::Where::Keyring);
        const Done saved = SaveChannelSecrets(window, robot());
        ASSERT_TRUE(saved.ok()) << saved.reason().toStdString();
        // Taking the note also clears it, so a second call returns an empty text.
        const QString note = window.takeFallbackNote();
        EXPECT_TRUE(note.contains(window.filePath())) << note.toStdString();
        EXPECT_TRUE(window.takeFallbackNote().isEmpty()) << "said once";
        EXPECT_EQ(modeOf(window.filePath()), 0600u);
        // One starter tries the keyring and the other knows only the file; both must arrive at the
        // same channel.
        for (const SecretStore &starter : {window, SecretStore::InFile(data.path())}) {
            auto back = WithChannelSecrets(starter, bareRobot());
            EXPECT_TRUE(back.ok() && *back == robot()) << (back.ok() ? "" : back.reason().toStdString());
        }
        EXPECT_TRUE(ForgetChannelSecrets(window, robot().id).ok());
        // Read through a store that uses only the file, to show that forgetting by way of the
        // keyring store removed the copy in the file too.
        auto gone = SecretStore::InFile(data.path()).read(QStringLiteral("channel/team/address"));
        EXPECT_TRUE(gone.ok() && !gone->has_value());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("keyring-client"));
}

// Saved by a cron job that saw no keyring, found by the window that has one; and when nobody saved it,
// the message says where it was looked for.
TEST(SecretStoreChoice, EveryStarterLooksInBothPlaces) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.started()) << bus.error().toStdString();
    QTemporaryDir data;
    // Stands for a program without a keyring: its secrets go straight to the file in the shared
    // data folder.
    SecretStore cron = SecretStore::InFile(data.path());
    ASSERT_TRUE(SaveChannelSecrets(cron, robot()).ok());
    // A keyring service that answers nothing: the file still gives the secret.
    QDBusConnection service = bus.connect(QStringLiteral("broken-keyring"));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.secrets")));
    const BusInEnvironment onPrivateBus(bus.address());
    SecretStore window = SecretStore::Open(data.path(), bus.connect(QStringLiteral("window")));
    ASSERT_EQ(window.where(), SecretStore::Where::Keyring);
    // The keyring is asked but nothing answers there, and that failure must not hide the secret
    // the file holds.
    auto back = WithChannelSecrets(window, bareRobot());
    EXPECT_TRUE(back.ok() && *back == robot()) << (back.ok() ? "" : back.reason().toStdString());

    // The two texts differ by what the store could reach: the file alone, with a hint that no
    // keyring was available, or both places.
    EXPECT_EQ(cron.lookedIn(),
              QStringLiteral("not in the file %1 (no desktop keyring is reachable from here)")
                  .arg(cron.filePath()));
    EXPECT_EQ(window.lookedIn(),
              QStringLiteral("in neither the desktop's keyring nor the file %1").arg(window.filePath()));
    QDBusConnection::disconnectFromBus(QStringLiteral("broken-keyring"));
    QDBusConnection::disconnectFromBus(QStringLiteral("window"));
}

TEST(SecretFile, AFileThatHoldsNoObjectSaysSo) {
    QTemporaryDir data;
    SecretStore store = SecretStore::InFile(data.path());
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Valid JSON, but an array, so the error is about the kind of content and not about parsing.
    file.write("[1, 2]");
    file.close();
    // Without owner-only permissions the store would refuse the file for its mode, and its content
    // would never be judged.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const auto read = store.read(QStringLiteral("channel/team/address"));
    // A damaged file is a failure with a reason, unlike a missing secret, which reads as no value.
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.reason().contains(QStringLiteral("holds no JSON object")))
        << read.reason().toStdString();
}

} // namespace
} // namespace shoprank
