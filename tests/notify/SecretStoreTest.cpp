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

mode_t modeOf(const QString &path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// Sets the process's umask while it lives.
class Umask {
public:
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
    explicit BusInEnvironment(const QString &address) : m_old(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    ~BusInEnvironment() { qputenv("DBUS_SESSION_BUS_ADDRESS", m_old); }
    BusInEnvironment(const BusInEnvironment &) = delete;
    BusInEnvironment &operator=(const BusInEnvironment &) = delete;

private:
    QByteArray m_old;
};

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
    auto back = WithChannelSecrets(store, bare);
    ASSERT_TRUE(back.ok()) << back.reason().toStdString();
    EXPECT_EQ(*back, robot());

    ASSERT_TRUE(ForgetChannelSecrets(store, robot().id).ok());
    auto gone = store.read(QStringLiteral("channel/team/address"));
    ASSERT_TRUE(gone.ok());
    EXPECT_FALSE(gone->has_value());
    EXPECT_EQ(modeOf(store.filePath()), 0600u);
}

TEST(SecretFile, ALooserFileIsRefusedAndNeitherReadNorWritten) {
    QTemporaryDir data;
    SecretStore store = SecretStore::InFile(data.path());
    ASSERT_TRUE(SaveChannelSecrets(store, robot()).ok());
    ASSERT_EQ(::chmod(QFile::encodeName(store.filePath()).constData(), 0644), 0);
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    auto read = WithChannelSecrets(store, robot());
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.reason().contains(store.filePath())) << read.reason().toStdString();
    EXPECT_TRUE(read.reason().contains(QStringLiteral("0644"))) << read.reason().toStdString();
    EXPECT_FALSE(read.reason().contains(QStringLiteral("abc123")));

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
    EXPECT_EQ(SecretStore::Open(data.path(), client).where(), SecretStore::Where::File);

    QDBusConnection service = bus.connect(QStringLiteral("secrets-service"));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.secrets")));
    EXPECT_EQ(SecretStore::Open(data.path(), client).where(), SecretStore::Where::Keyring);
    QDBusConnection::disconnectFromBus(QStringLiteral("secrets-service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("secrets-client"));

    EXPECT_EQ(SecretStore::Open(data.path(), QDBusConnection(QStringLiteral("no-such-connection"))).where(),
              SecretStore::Where::File);
}

// A real Secret Service on a private bus: gnome-keyring-daemon with a keyring of its own, unlocked.
TEST(SecretKeyring, RoundTripThroughTheDesktopsKeyring) {
    if (!QFile::exists(QStringLiteral("/usr/bin/gnome-keyring-daemon")))
        GTEST_SKIP() << "gnome-keyring is not installed (scripts/setup installs it)";
    test::PrivateBus bus;
    ASSERT_TRUE(bus.started()) << bus.error().toStdString();
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    QProcess keyring;
    keyring.setProcessEnvironment(environment);
    keyring.start(
        QStringLiteral("/usr/bin/gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"), QStringLiteral("--unlock")});
    ASSERT_TRUE(keyring.waitForStarted(10'000));
    keyring.write("a password for the test keyring");
    keyring.closeWriteChannel();
    QDBusConnection client = bus.connect(QStringLiteral("keyring-client"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return client.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
        },
        10'000))
        << keyring.readAllStandardError().toStdString();

    // libsecret, under QtKeychain, finds the bus through the environment.
    const BusInEnvironment onPrivateBus(bus.address());
    QTemporaryDir data;
    SecretStore store = SecretStore::Open(data.path(), client);
    EXPECT_EQ(store.where(), SecretStore::Where::Keyring);
    const Done saved = SaveChannelSecrets(store, robot());
    EXPECT_TRUE(saved.ok()) << saved.reason().toStdString();
    EXPECT_FALSE(QDir(home.filePath(QStringLiteral("data/keyrings")))
                     .entryList({QStringLiteral("*.keyring")}, QDir::Files)
                     .isEmpty())
        << "kept by the keyring daemon, in its own file";
    Channel bare = robot();
    bare.address.clear();
    bare.signingSecret.clear();
    auto back = WithChannelSecrets(store, bare);
    EXPECT_TRUE(back.ok() && *back == robot()) << (back.ok() ? "" : back.reason().toStdString());
    EXPECT_TRUE(ForgetChannelSecrets(store, robot().id).ok());
    auto gone = store.read(QStringLiteral("channel/team/address"));
    EXPECT_TRUE(gone.ok() && !gone->has_value());
    EXPECT_TRUE(QDir(data.path()).isEmpty()) << "nothing is written beside the keyring";

    keyring.terminate();
    keyring.waitForFinished(5'000);
    QDBusConnection::disconnectFromBus(QStringLiteral("keyring-client"));
}

} // namespace
} // namespace shoprank
