#include "notify/DesktopNotifier.h"
#include "notify/AlertDispatcher.h"
#include "notify/Digest.h"
#include "tests/notify/NotifyTestSupport.h"
#include "tests/support/PrivateBus.h"

#include <QDBusMessage>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace shoprank {
namespace {

// What a notification server was asked.
struct NotifyCall {
    uint id = 0; // what the server answered
    QString appName;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

// Stands in for the desktop's notification server on the private bus, on a thread of its own so that
// a caller waiting for its answer does not hold it up.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<NotifyCall> calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public slots:
    QStringList GetCapabilities() {
        return {QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("actions")};
    }
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout) {
        QMutexLocker lock(&m_mutex);
        const uint id = replacesId != 0 ? replacesId : static_cast<uint>(m_calls.size()) + 41;
        m_calls.append({id, appName, replacesId, icon, summary, body, actions, hints, timeout});
        return id;
    }

private:
    mutable QMutex m_mutex;
    QList<NotifyCall> m_calls;
};

class Desktop : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.started()) << bus.error().toStdString();
        m_thread.start();
        m_server.moveToThread(&m_thread);
        service = bus.connect(QStringLiteral("notification-server"));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_server,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        client = bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override {
        service.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    void invokeAction(uint id, const QString &action) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        ASSERT_TRUE(service.send(signal));
    }
    QList<NotifyCall> calls() const { return m_server.calls(); }

    test::PrivateBus bus;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};

private:
    QThread m_thread;
    NotificationServer m_server;
};

TEST_F(Desktop, NotifyCarriesOurArgumentsAndReplacesTheLastOne) {
    test::ChineseTexts chinese;
    ASSERT_TRUE(chinese.loaded());
    DesktopNotifier notifier(client);
    auto first = notifier.show(QStringLiteral("ShopRank：1 个关键词排名变化"),
                               QStringLiteral("↑3 <b>连衣裙</b>\x07\n第二行"));
    ASSERT_TRUE(first.ok()) << first.reason().toStdString();
    ASSERT_EQ(calls().size(), 1);
    const NotifyCall call = calls().front();
    EXPECT_EQ(call.appName, QStringLiteral("ShopRank"));
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.icon, QStringLiteral("example.shoprank.ShopRank"));
    EXPECT_EQ(call.summary, QStringLiteral("ShopRank：1 个关键词排名变化"));
    EXPECT_EQ(call.body, QStringLiteral("↑3 &lt;b&gt;连衣裙&lt;/b&gt;\n第二行"))
        << "markup and control characters stay out";
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QStringLiteral("打开")}));
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("example.shoprank.ShopRank"));
    EXPECT_EQ(call.timeout, -1);

    ASSERT_TRUE(notifier.show(QStringLiteral("again"), QString()).ok());
    ASSERT_EQ(calls().size(), 2);
    EXPECT_EQ(calls()[1].replacesId, *first);
}

TEST_F(Desktop, ClickingOurNotificationEmitsClicked) {
    DesktopNotifier notifier(client);
    QSignalSpy clicked(&notifier, &DesktopNotifier::clicked);
    auto id = notifier.show(QStringLiteral("s"), QStringLiteral("b"));
    ASSERT_TRUE(id.ok()) << id.reason().toStdString();

    invokeAction(*id + 1000, QStringLiteral("default")); // another program's notification
    invokeAction(*id, QStringLiteral("default"));
    ASSERT_TRUE(clicked.wait(5'000));
    EXPECT_EQ(clicked.size(), 1);
}

TEST_F(Desktop, DispatcherShowsTheDigestAndPassesTheClickOn) {
    QTemporaryDir state;
    AlertDispatcher dispatcher(state.path(), SendSettings{}, client);
    QSignalSpy clicked(&dispatcher, &AlertDispatcher::clicked);
    QSignalSpy finished(&dispatcher, &AlertDispatcher::finished);
    const Digest digest = Evaluate({test::Moved(QStringLiteral("连衣裙"), 30, 3)}, AlertRules{}).value();
    Channel desktop;
    desktop.id = QStringLiteral("desktop");
    desktop.label = QStringLiteral("桌面");
    desktop.kind = ChannelKind::Desktop;
    dispatcher.deliver({desktop}, digest);
    ASSERT_TRUE(finished.wait(10'000));
    ASSERT_EQ(calls().size(), 1);
    EXPECT_EQ(calls()[0].summary, DigestHeadline(digest));
    EXPECT_TRUE(calls()[0].body.contains(QStringLiteral("连衣裙")));

    invokeAction(calls()[0].id, QStringLiteral("default"));
    ASSERT_TRUE(clicked.wait(5'000));
}

TEST(DesktopWithoutBus, SaysSoPlainly) {
    DesktopNotifier nowhere(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                          QStringLiteral("nowhere")));
    auto shown = nowhere.show(QStringLiteral("s"), QStringLiteral("b"));
    ASSERT_FALSE(shown.ok());
    EXPECT_TRUE(shown.reason().contains(QStringLiteral("session bus cannot be reached")))
        << shown.reason().toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));

    test::PrivateBus empty; // a bus, but no notification service on it
    ASSERT_TRUE(empty.started()) << empty.error().toStdString();
    DesktopNotifier lonely(empty.connect(QStringLiteral("lonely")));
    auto none = lonely.show(QStringLiteral("s"), QStringLiteral("b"));
    ASSERT_FALSE(none.ok());
    EXPECT_TRUE(none.reason().contains(QStringLiteral("No notification service")))
        << none.reason().toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
}

} // namespace
} // namespace shoprank

#include "DesktopNotifierTest.moc"
