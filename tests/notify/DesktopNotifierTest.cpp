// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/DesktopNotifier.h"
#include "notify/AlertDispatcher.h"
#include "notify/Digest.h"
#include "tests/notify/NotifyTestSupport.h"
#include "tests/support/NotificationServer.h"
#include "tests/support/PrivateBus.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace shoprank {
namespace {

using test::NotifyCall;

// Runs DesktopNotifier, alone and behind AlertDispatcher, against a recording notification service
// on a private bus, so the desktop of whoever runs the tests is not touched. A notification goes
// from the client connection to the service, which records the call; invokeAction sends a click
// back the other way, and it arrives only while the event loop runs. Bus and service must be up
// before the client connects, which SetUp checks in that order.
class Desktop : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.started()) << bus.error().toStdString();
        ASSERT_TRUE(server.registered());
        client = bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
    }
    // Qt keeps connections by name for the whole process; left open, "client" would still be
    // registered, tied to a bus that is gone, when the next test connects.
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("client")); }

    // ASSERT in a helper leaves only the helper: after a failed click the calling test is marked
    // failed but goes on.
    void invokeAction(uint id, const QString &action) { ASSERT_TRUE(server.invokeAction(id, action)); }
    QList<NotifyCall> calls() const { return server.calls(); }

    test::PrivateBus bus;
    // Built on the bus, so it has to be declared after it; members are destroyed in reverse, so
    // the service goes first.
    test::NotificationService server{bus};
    // QDBusConnection has no default constructor; this placeholder is replaced in SetUp.
    QDBusConnection client{QString()};
};

TEST_F(Desktop, NotifyCarriesOurArgumentsAndReplacesTheLastOne) {
    // Has to live as long as the texts are needed: the action label expected below is the Chinese
    // one.
    test::ChineseTexts chinese;
    ASSERT_TRUE(chinese.loaded());
    DesktopNotifier notifier(client);
    auto first = notifier.show(QStringLiteral("ShopRank：1 个关键词排名变化"),
                               QStringLiteral("↑3 <b>连衣裙</b>\x07\n第二行"));
    ASSERT_TRUE(first.ok()) << first.reason().toStdString();
    ASSERT_EQ(calls().size(), 1);
    const NotifyCall call = calls().front();
    EXPECT_EQ(call.appName, QStringLiteral("ShopRank"));
    // By the desktop notification protocol, 0 asks for a new notification and replaces none.
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.icon, QStringLiteral("example.shoprank.ShopRank"));
    EXPECT_EQ(call.summary, QStringLiteral("ShopRank：1 个关键词排名变化"));
    EXPECT_EQ(call.body, QStringLiteral("↑3 &lt;b&gt;连衣裙&lt;/b&gt;\n第二行"))
        << "markup and control characters stay out";
    // Actions are pairs of key and label; "default" is the key a service reports when the
    // notification itself is clicked.
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QStringLiteral("打开")}));
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("example.shoprank.ShopRank"));
    // -1 leaves it to the service how long the notification stays.
    EXPECT_EQ(call.timeout, -1);

    ASSERT_TRUE(notifier.show(QStringLiteral("again"), QString()).ok());
    ASSERT_EQ(calls().size(), 2);
    // The second call names the id returned by the first, so notifications do not pile up on the
    // desktop.
    EXPECT_EQ(calls()[1].replacesId, *first);
}

TEST_F(Desktop, ClickingOurNotificationEmitsClicked) {
    DesktopNotifier notifier(client);
    QSignalSpy clicked(&notifier, &DesktopNotifier::clicked);
    auto id = notifier.show(QStringLiteral("s"), QStringLiteral("b"));
    ASSERT_TRUE(id.ok()) << id.reason().toStdString();

    // The service announces clicks to all its clients, so the notifier has to compare ids; this
    // one was not returned to it.
    invokeAction(*id + 1000, QStringLiteral("default")); // another program's notification
    invokeAction(*id, QStringLiteral("default"));
    ASSERT_TRUE(clicked.wait(5'000));
    EXPECT_EQ(clicked.size(), 1);
}

TEST_F(Desktop, DispatcherShowsTheDigestAndPassesTheClickOn) {
    QTemporaryDir state;
    // Given the private connection, so the dispatcher's notifier talks to the recording service.
    AlertDispatcher dispatcher(state.path(), SendSettings{}, client);
    QSignalSpy clicked(&dispatcher, &AlertDispatcher::clicked);
    QSignalSpy finished(&dispatcher, &AlertDispatcher::finished);
    const Digest digest = Evaluate({test::Moved(QStringLiteral("连衣裙"), 30, 3)}, AlertRules{}).value();
    // A desktop channel needs no address: the digest goes over the bus, not over HTTPS.
    Channel desktop;
    desktop.id = QStringLiteral("desktop");
    desktop.label = QStringLiteral("桌面");
    desktop.kind = ChannelKind::Desktop;
    dispatcher.deliver({desktop}, digest);
    ASSERT_TRUE(finished.wait(10'000));
    ASSERT_EQ(calls().size(), 1);
    EXPECT_EQ(calls()[0].summary, DigestHeadline(digest));
    EXPECT_TRUE(calls()[0].body.contains(QStringLiteral("连衣裙")));

    // Uses the id the service recorded, since the dispatcher does not hand it out.
    invokeAction(calls()[0].id, QStringLiteral("default"));
    ASSERT_TRUE(clicked.wait(5'000));
}

TEST(DesktopWithoutBus, SaysSoPlainly) {
    // Nothing listens at this path; connecting fails without throwing, and the failure has to come
    // out of show() as a reason.
    DesktopNotifier nowhere(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                          QStringLiteral("nowhere")));
    auto shown = nowhere.show(QStringLiteral("s"), QStringLiteral("b"));
    ASSERT_FALSE(shown.ok());
    EXPECT_TRUE(shown.reason().contains(QStringLiteral("session bus cannot be reached")))
        << shown.reason().toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));

    // Here the connection works and only the service is absent, which must be told apart from an
    // unreachable bus.
    test::PrivateBus empty; // a bus, but no notification service on it
    ASSERT_TRUE(empty.started()) << empty.error().toStdString();
    DesktopNotifier lonely(empty.connect(QStringLiteral("lonely")));
    auto none = lonely.show(QStringLiteral("s"), QStringLiteral("b"));
    ASSERT_FALSE(none.ok());
    EXPECT_TRUE(none.reason().contains(QStringLiteral("No notification service")))
        << none.reason().toStdString();
    // Closed by name before the private bus ends with the scope.
    QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
}

} // namespace
} // namespace shoprank
