// SPDX-License-Identifier: GPL-3.0-or-later
// An agency's desk from a shell: every alert and schedule setting made with shoprank-cli is what the
// window's core reads; each client's robot hears only of its shop, in its group's language, even from a
// cron job without LANG; and the whole setup moves to another machine with config export and import.
// The robots' addresses never stand in an argument, an output or the exported file.

#include "core/AlertSettings.h"
#include "core/ConfigFile.h"
#include "notify/SecretStore.h"
#include "store/RankStore.h"
#include "tests/cli/CliHarness.h"
#include "tests/notify/RobotFixture.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <map>

using namespace Qt::StringLiterals;

namespace shoprank {
namespace {

using test::CliHarness;
using test::CliRun;
using test::HttpsReply;

class AgencyTest : public test::RobotTest {
protected:
    void SetUp() override {
        useFolder(cli);
        script({HttpsReply::json(test::Ok())});
    }

    // A data folder whose robots are checked against the test's certificate, with no desktop bus (the
    // secrets go to secrets.json) and a systemctl that does nothing.
    void useFolder(CliHarness &harness) {
        QFile conf(harness.folder.filePath(u"shoprank.conf"_s));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("alerts_ca=" + QByteArray::fromStdString(s_certificate.certFile) + '\n');
        conf.close();
        harness.environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/bus"_s);
        harness.environment.insert(u"XDG_CONFIG_HOME"_s, harness.folder.filePath(u"config"_s));
        const QString bin = harness.folder.filePath(u"bin"_s);
        ASSERT_TRUE(QDir().mkpath(bin));
        QFile systemctl(bin + u"/systemctl"_s);
        ASSERT_TRUE(systemctl.open(QIODevice::WriteOnly));
        systemctl.write("#!/bin/sh\nexit 0\n");
        systemctl.close();
        systemctl.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        harness.environment.insert(u"PATH"_s, bin + u':' + harness.environment.value(u"PATH"_s));
    }

    QString address(const char *path) const {
        return QString::fromStdString(server.url(path)) + u"?access_token="_s + test::Token;
    }

    CliRun ok(const QStringList &arguments, const QByteArray &input = {}) const {
        const CliRun run = cli.run(arguments, input);
        EXPECT_EQ(run.status, 0) << arguments.join(u' ').toStdString() << ": " << run.err.toStdString();
        return run;
    }

    static void expectNoToken(const QString &text) {
        EXPECT_FALSE(text.contains(test::Token)) << text.toStdString();
    }

    CliHarness cli;
    std::atomic<int> rankA{4};
    std::atomic<int> rankB{6};
    test::FakeMarketplace market{[this](const test::HttpRequest &r) {
        return test::ServePages(
            test::SearchPages(1, {{rankA.load(), u"小店A"_s}, {rankB.load(), u"小店B"_s}}))(r);
    }};
};

// Each command of the table sets what the window's core then reads, and shows it back.
TEST_F(AgencyTest, EverySettingFromTheShellIsWhatTheWindowReads) {
    struct Step {
        const char *name;
        QStringList arguments;
        QByteArray input;
    };
    const Step steps[] = {
        {"a DingTalk robot for shop A, its address and secret on stdin",
         {u"alerts"_s, u"channels"_s, u"add"_s, u"dingtalk"_s, u"--label"_s, u"A店群"_s, u"--seller"_s,
          u"小店A"_s},
         (address("/a") + u"\nSECabc\n"_s).toUtf8()},
        {"a WeCom robot in English for two shops of a group",
         {u"alerts"_s, u"channels"_s, u"add"_s, u"wecom"_s, u"--label"_s, u"B team"_s, u"--group"_s,
          u"女装"_s, u"--seller"_s, u"小店B"_s, u"--seller"_s, u"小店C"_s, u"--language"_s, u"en"_s},
         address("/b").toUtf8()},
        {"rules of all checks",
         {u"alerts"_s, u"rules"_s, u"set"_s, u"--top"_s, u"20"_s, u"--moved"_s, u"off"_s},
         {}},
        {"rules of a group",
         {u"alerts"_s, u"rules"_s, u"set"_s, u"--group"_s, u"女装"_s, u"--lost"_s, u"off"_s},
         {}},
        {"twice a day", {u"schedule"_s, u"set"_s, u"08:00,20:00"_s}, {}},
        {"also while closed", {u"schedule"_s, u"timer"_s, u"on"_s}, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const CliRun run = ok(step.arguments, step.input);
        expectNoToken(QString::fromUtf8(run.out) + run.err);
        expectNoToken(step.arguments.join(u' '));
    }

    auto store = RankStore::openSqlite(cli.databasePath());
    ASSERT_TRUE(store) << store.reason().toStdString();
    const QList<ChannelSetting> channels = ReadChannels(*store).value();
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels[0].channel.kind, ChannelKind::DingTalk);
    EXPECT_EQ(channels[0].sellers, QStringList{u"小店A"_s});
    EXPECT_EQ(channels[0].channel.language, Language::Chinese);
    EXPECT_EQ(channels[1].group, u"女装"_s);
    EXPECT_EQ(channels[1].sellers, (QStringList{u"小店B"_s, u"小店C"_s}));
    EXPECT_EQ(channels[1].channel.language, Language::English);
    const Channel withSecrets =
        WithChannelSecrets(SecretStore::InFile(cli.folder.path()), channels[0].channel).value();
    EXPECT_EQ(withSecrets.address, address("/a"));
    EXPECT_EQ(withSecrets.signingSecret, u"SECabc"_s);

    const AlertRuleSet rules = ReadAlertRules(*store).value();
    EXPECT_EQ(rules.defaults.topN, 20);
    EXPECT_EQ(rules.defaults.movedBy, std::nullopt);
    EXPECT_FALSE(rules.rulesFor(u"女装"_s).lost);
    EXPECT_EQ(rules.rulesFor(u"女装"_s).topN, 20) << "a group's rules start from those of all checks";

    const Schedule schedule = ReadSchedule(*store).value();
    EXPECT_TRUE(schedule.enabled());
    EXPECT_TRUE(schedule.alsoWhenClosed());
    EXPECT_EQ(schedule.times(), (QList<QTime>{QTime(8, 0), QTime(20, 0)}));
    EXPECT_TRUE(QFile::exists(cli.folder.filePath(u"config/systemd/user/shoprank-check.timer"_s)));

    // Shown back, for people and for scripts.
    const QJsonObject shown =
        QJsonDocument::fromJson(ok({u"schedule"_s, u"--format"_s, u"json"_s}).out).object();
    EXPECT_TRUE(shown[u"timer_installed"_s].toBool());
    EXPECT_FALSE(shown[u"next"_s].toString().isEmpty());
    const QByteArray listed = ok({u"alerts"_s, u"channels"_s, u"--format"_s, u"json"_s}).out;
    EXPECT_EQ(QJsonDocument::fromJson(listed.split('\n')[1]).object()[u"language"_s].toString(), u"en"_s);
    expectNoToken(QString::fromUtf8(listed));

    // The test message reaches the robot; a channel removed is gone with its secrets.
    const CliRun tested = ok({u"alerts"_s, u"test"_s, u"A店群"_s});
    EXPECT_TRUE(server.dingTalkText(0).contains(u"A店群"_s)) << server.dingTalkText(0).toStdString();
    expectNoToken(tested.err);
    ok({u"alerts"_s, u"channels"_s, u"remove"_s, u"A店群"_s});
    EXPECT_EQ(ReadChannels(*store).value().size(), 1);
    EXPECT_FALSE(WithChannelSecrets(SecretStore::InFile(cli.folder.path()), channels[0].channel)
                     .value()
                     .address.contains(test::Token));
    // An address never comes from an argument: there is no option for it.
    EXPECT_EQ(cli.run({u"alerts"_s, u"channels"_s, u"add"_s, u"wecom"_s, u"--label"_s, u"x"_s, u"--address"_s,
                       address("/x")})
                  .status,
              2);
}

// A run of a cron job without LANG: shop A's Chinese group hears of shop A in Chinese, shop B's English
// group of shop B in English, and neither of the other shop.
TEST_F(AgencyTest, EachClientsRobotHearsOfItsShopInItsLanguage) {
    ok({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"连衣裙"_s});
    ok({u"checks"_s, u"add"_s, u"--seller"_s, u"小店B"_s, u"连衣裙"_s});
    ok({u"alerts"_s, u"channels"_s, u"add"_s, u"dingtalk"_s, u"--label"_s, u"A"_s, u"--seller"_s, u"小店A"_s},
       address("/a").toUtf8());
    ok({u"alerts"_s, u"channels"_s, u"add"_s, u"dingtalk"_s, u"--label"_s, u"B"_s, u"--seller"_s, u"小店B"_s,
        u"--language"_s, u"en"_s},
       address("/b").toUtf8());
    const QStringList batch{u"batch"_s, u"--host"_s, QString::fromStdString(market.host()), u"--notify"_s};
    ok(batch);
    ASSERT_EQ(server.requestCount(), 0u) << "a first search moves nothing";

    rankA = 30; // out of the top 10
    rankB = 1;  // up
    for (const char *name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        cli.environment.remove(QString::fromLatin1(name));
    const CliRun run = cli.run(batch);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(server.requestCount(), 2u) << run.err.toStdString();
    QString toA;
    QString toB;
    const std::vector<test::HttpsRequest> requests = server.requests();
    for (std::size_t i = 0; i < requests.size(); ++i)
        (requests[i].path() == "/a" ? toA : toB) = server.dingTalkText(i);
    EXPECT_TRUE(toA.contains(u"小店A"_s) && !toA.contains(u"小店B"_s)) << toA.toStdString();
    EXPECT_TRUE(toB.contains(u"小店B"_s) && !toB.contains(u"小店A"_s)) << toB.toStdString();
    EXPECT_TRUE(toA.contains(u"个关键词"_s)) << "Chinese: " << toA.toStdString();
    EXPECT_TRUE(toB.contains(u"keyword"_s) && !toB.contains(u"个关键词"_s))
        << "English: " << toB.toStdString();
}

// What an agency set up on one machine, exported and imported into an empty data folder, gives the same
// list, groups, rules, channels and schedule; the addresses come on standard input, never in the file.
TEST_F(AgencyTest, ExportThenImportOnAnEmptyFolderGivesTheSame) {
    ok({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"--group"_s, u"女装"_s, u"连衣裙"_s});
    ok({u"checks"_s, u"add"_s, u"--seller"_s, u"小店B"_s, u"--popular"_s, u"短裙"_s});
    ok({u"checks"_s, u"group"_s, u"--seller"_s, u"小店B"_s, u"裙子"_s});
    ok({u"alerts"_s, u"channels"_s, u"add"_s, u"wecom"_s, u"--label"_s, u"A"_s, u"--seller"_s, u"小店A"_s},
       address("/a").toUtf8());
    ok({u"alerts"_s, u"channels"_s, u"add"_s, u"desktop"_s, u"--label"_s, u"desk"_s});
    ok({u"alerts"_s, u"rules"_s, u"set"_s, u"--top"_s, u"5"_s});
    ok({u"schedule"_s, u"set"_s, u"every"_s, u"4h"_s, u"--group"_s, u"女装"_s});
    const QString file = cli.folder.filePath(u"agency.json"_s);
    ok({u"config"_s, u"export"_s, file});
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    expectNoToken(QString::fromUtf8(exported.readAll()));

    CliHarness other;
    useFolder(other);
    const CliRun asked = other.run({u"config"_s, u"import"_s, file});
    EXPECT_EQ(asked.status, 2) << "without a terminal to ask, --yes is needed";
    EXPECT_TRUE(asked.err.contains(u"3 checks added"_s) || asked.err.contains(u"2 checks added"_s))
        << asked.err.toStdString();
    const CliRun imported =
        other.run({u"config"_s, u"import"_s, u"--yes"_s, file}, (u"A\t"_s + address("/a") + u'\n').toUtf8());
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    expectNoToken(imported.err);

    auto here = RankStore::openSqlite(cli.databasePath());
    auto there = RankStore::openSqlite(other.databasePath());
    ASSERT_TRUE(here && there);
    const Config a = ReadConfig(*here).value();
    const Config b = ReadConfig(*there).value();
    ASSERT_EQ(a.checks.size(), b.checks.size());
    for (std::size_t i = 0; i < a.checks.size(); ++i) {
        EXPECT_EQ(a.checks[i].check, b.checks[i].check);
        EXPECT_EQ(a.checks[i].group, b.checks[i].group);
    }
    EXPECT_EQ(a.rules, b.rules);
    EXPECT_EQ(a.schedule, b.schedule);
    ASSERT_EQ(b.channels.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_EQ(a.channels[i].channel.label, b.channels[i].channel.label);
        EXPECT_EQ(a.channels[i].sellers, b.channels[i].sellers);
        EXPECT_EQ(a.channels[i].channel.language, b.channels[i].channel.language);
    }
    EXPECT_EQ(
        WithChannelSecrets(SecretStore::InFile(other.folder.path()), b.channels[0].channel).value().address,
        address("/a"));
    // Imported again: nothing to change.
    EXPECT_TRUE(other.run({u"config"_s, u"import"_s, file}).err.contains(u"nothing to change"_s));
}

// A command that did nothing, or a setting nothing can use, is said where it is made.
TEST_F(AgencyTest, MistakesAreCaughtWhereTheyAreMade) {
    ok({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"--group"_s, u"客户甲"_s, u"连衣裙"_s});
    struct Case {
        const char *name;
        QStringList arguments;
        QByteArray input;
        int status;
        QString said;
    };
    const Case cases[] = {
        {"no check 9", {u"checks"_s, u"group"_s, u"9"_s, u"客户乙"_s}, {}, 2, u"no check 9 in the list"_s},
        {"no check of that shop",
         {u"checks"_s, u"group"_s, u"--seller"_s, u"小店X"_s, u"客户乙"_s},
         {},
         2,
         u"no check of the shop “小店X”"_s},
        {"rules of a group nothing is in",
         {u"alerts"_s, u"rules"_s, u"set"_s, u"--group"_s, u"客户已"_s, u"--top"_s, u"5"_s},
         {},
         0,
         u"no check is in the group “客户已” (the list's groups: 客户甲)"_s},
        {"a channel no check reaches",
         {u"alerts"_s, u"channels"_s, u"add"_s, u"wecom"_s, u"--label"_s, u"甲群"_s, u"--seller"_s,
          u"小店a"_s, u"--group"_s, u"客户甲"_s},
         address("/a").toUtf8(),
         0,
         u"No check in the list is one this channel hears of (group 客户甲, shops 小店a)"_s},
        {"a DingTalk secret that is no secret",
         {u"alerts"_s, u"channels"_s, u"add"_s, u"dingtalk"_s, u"--label"_s, u"钉"_s},
         (address("/d") + u"\nabc123\n"_s).toUtf8(),
         2,
         u"A DingTalk signing secret starts with SEC"_s},
        {"an empty first line",
         {u"alerts"_s, u"channels"_s, u"add"_s, u"wecom"_s, u"--label"_s, u"空"_s},
         "\n" + address("/e").toUtf8(),
         2,
         u"no address was given"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = cli.run(c.arguments, c.input);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
    }
    auto store = RankStore::openSqlite(cli.databasePath());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->checkList().listedChecks().value().front().group, u"客户甲"_s) << "nothing moved";
}

// A message kept for one client's channel never reaches another client: the label re-added with another
// address and shop starts afresh.
TEST_F(AgencyTest, AKeptMessageGoesOnlyToTheClientItWasMadeFor) {
    ok({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"连衣裙"_s});
    ok({u"checks"_s, u"add"_s, u"--seller"_s, u"小店B"_s, u"连衣裙"_s});
    ok({u"alerts"_s, u"channels"_s, u"add"_s, u"dingtalk"_s, u"--label"_s, u"乙群"_s, u"--seller"_s,
        u"小店B"_s},
       address("/b").toUtf8());
    const QStringList batch{u"batch"_s, u"--host"_s, QString::fromStdString(market.host()), u"--notify"_s};
    ok(batch);
    rankB = 1;
    script({HttpsReply::json("down", 500), HttpsReply::json("down", 500), HttpsReply::json("down", 500)});
    ok(batch);
    ASSERT_GE(server.requestCount(), 1u);
    {
        auto kept = RankStore::openSqlite(cli.databasePath());
        ASSERT_TRUE(kept);
        const QString id = ReadChannels(*kept).value().front().channel.id;
        EXPECT_TRUE(QFile::exists(cli.folder.filePath(u"notify-%1.json"_s.arg(id)))) << "the message is kept";
    }

    ok({u"alerts"_s, u"channels"_s, u"add"_s, u"dingtalk"_s, u"--label"_s, u"乙群"_s, u"--seller"_s,
        u"小店A"_s},
       address("/a").toUtf8());
    script({HttpsReply::json(test::Ok())});
    const std::size_t before = server.requestCount();
    rankA = 30;
    ok(batch);
    ASSERT_EQ(server.requestCount(), before + 1);
    const QString sent = server.dingTalkText(before);
    EXPECT_TRUE(sent.contains(u"小店A"_s)) << sent.toStdString();
    EXPECT_FALSE(sent.contains(u"小店B"_s)) << "another client's ranks: " << sent.toStdString();
}

// Without a systemd for the user the timer cannot be set: said in plain words, never claimed afterwards,
// and later settings of the schedule go through.
TEST_F(AgencyTest, ATimerThatCannotBeSetIsNeverClaimed) {
    const QString bin = cli.folder.filePath(u"bin"_s);
    QFile systemctl(bin + u"/systemctl"_s);
    ASSERT_TRUE(systemctl.open(QIODevice::WriteOnly | QIODevice::Truncate));
    systemctl.write("#!/bin/sh\necho 'Failed to connect to bus: No medium found' >&2\nexit 1\n");
    systemctl.close();
    ok({u"schedule"_s, u"set"_s, u"08:00"_s});
    const CliRun on = cli.run({u"schedule"_s, u"timer"_s, u"on"_s});
    EXPECT_EQ(on.status, 3);
    EXPECT_TRUE(on.err.contains(u"cannot run while ShopRank is closed"_s)) << on.err.toStdString();
    const CliRun shown = ok({u"schedule"_s});
    EXPECT_TRUE(shown.out.contains("Only while the window is open")) << shown.out.toStdString();
    EXPECT_FALSE(shown.out.contains("timer is set")) << shown.out.toStdString();
    ok({u"schedule"_s, u"set"_s, u"09:00"_s});
}

// A settings file is looked at whole before anything of it is kept: a bad second channel, a group that
// would break the list's files, or one check in two groups leaves this machine as it was.
TEST_F(AgencyTest, AConfigFileIsImportedWholeOrNotAtAll) {
    const QByteArray good = R"({"shoprank_config": 1,
 "checks": [{"keyword": "连衣裙", "seller": "小店A", "mode": "normal", "group": "女装"}],
 "rules": {"rules": {"topN": 3}},
 "channels": [{"label": "A", "kind": "wecom", "sellers": ["小店A"]},
              {"label": "B", "kind": "wecom", "sellers": ["小店A"]}]})";
    struct Case {
        const char *name;
        QByteArray file;
        QByteArray input;
        QString said;
    };
    const QByteArray addresses = (u"A\t"_s + address("/a") + u"\nB\t"_s).toUtf8();
    const Case cases[] = {
        {"the second channel's address is ftp://", good, addresses + "ftp://robot.example/x\n",
         u"B: The address starts with https://"_s},
        {"a group with a line break", QByteArray(good).replace("女装", "女\\n装"), addresses,
         u"control character"_s},
        {"a group with a tab", QByteArray(good).replace("女装", "女\\t装"), addresses,
         u"control character"_s},
        {"a group with NUL", QByteArray(good).replace("女装", "女\\u0000装"), addresses,
         u"control character"_s},
        {"one check in two groups",
         QByteArray(good).replace(
             "\"group\": \"女装\"}]",
             "\"group\": \"女装\"}, {\"keyword\": \"连衣裙\", \"seller\": \"小店A\", \"group\": \"裙子\"}]"),
         addresses, u"checks[1] is the same check as an earlier one"_s},
        {"a channel's name with a zero-width space", QByteArray(good).replace("\"A\"", "\"A\u200b\""),
         addresses, u"invisible"_s},
    };
    const QString file = cli.folder.filePath(u"agency.json"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.file);
        out.close();
        const CliRun run = cli.run({u"config"_s, u"import"_s, u"--yes"_s, file}, c.input);
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        auto store = RankStore::openSqlite(cli.databasePath());
        ASSERT_TRUE(store);
        const Config kept = ReadConfig(*store).value();
        EXPECT_TRUE(kept.checks.empty());
        EXPECT_TRUE(kept.channels.isEmpty());
        EXPECT_EQ(kept.rules, AlertRuleSet{});
    }
    // A file without robots does not wait for standard input: it is left open here.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(R"({"shoprank_config": 1, "checks": [{"keyword": "连衣裙", "seller": "小店A", "group": "女装"},
                  {"keyword": "连衣裙", "seller": "小店A", "group": "女装"}]})");
    out.close();
    QProcess process;
    cli.start(process, {u"config"_s, u"import"_s, u"--yes"_s, file});
    ASSERT_TRUE(process.waitForFinished(20000)) << "it waited for standard input";
    const CliRun run = CliHarness::finished(process);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"1 check added"_s))
        << "the same check twice is one check: " << run.err.toStdString();
}

// The seller coming into the first places is a move of its own, never a rival of itself.
TEST_F(AgencyTest, AShopIsNeverItsOwnRival) {
    std::atomic<int> at{5};
    test::FakeMarketplace market2{[&at](const test::HttpRequest &r) {
        return test::ServePages(test::SearchPages(1, {{1, u"花花世界"_s}, {at.load(), u"小店B"_s}}))(r);
    }};
    ok({u"checks"_s, u"add"_s, u"--seller"_s, u"小店B"_s, u"连衣裙"_s});
    ok({u"alerts"_s, u"channels"_s, u"add"_s, u"dingtalk"_s, u"--label"_s, u"B"_s}, address("/b").toUtf8());
    ok({u"alerts"_s, u"rules"_s, u"set"_s, u"--rivals"_s, u"3"_s, u"--moved"_s, u"1"_s});
    const QStringList batch{u"batch"_s, u"--host"_s, QString::fromStdString(market2.host()), u"--notify"_s};
    ok(batch);
    at = 2;
    ok(batch);
    ASSERT_EQ(server.requestCount(), 1u);
    const QString text = server.dingTalkText(0);
    EXPECT_TRUE(text.contains(u"5 → 2"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"新进前 3：小店B"_s)) << text.toStdString();
}

// Who holds the first places: a rival entering the top 3 and another leaving it over three searches, and
// a search where the same shops only swap places.
TEST_F(AgencyTest, RivalsSayWhoEnteredAndLeftTheTopPlaces) {
    std::atomic<int> stage{0};
    test::FakeMarketplace rivals{[&stage](const test::HttpRequest &r) {
        static const std::map<int, QString> stages[] = {{{1, u"小熊家居"_s}, {2, u"小店A"_s}},
                                                        {{1, u"花花世界"_s}, {2, u"小店A"_s}},
                                                        {{1, u"花花世界"_s}, {3, u"小店A"_s}}};
        return test::ServePages(test::SearchPages(1, stages[stage.load()]))(r);
    }};
    // The rivals' rule of the digest: off by default, then on, then off again.
    ok({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"连衣裙"_s});
    ok({u"alerts"_s, u"channels"_s, u"add"_s, u"dingtalk"_s, u"--label"_s, u"A"_s}, address("/a").toUtf8());
    const QStringList batch{u"batch"_s, u"--host"_s, QString::fromStdString(rivals.host()), u"--notify"_s};
    ok(batch);
    ok({u"alerts"_s, u"rules"_s, u"set"_s, u"--rivals"_s, u"3"_s});
    stage = 1;
    ok(batch);
    ASSERT_EQ(server.requestCount(), 1u) << "the same rank, but a rival came";
    const QString text = server.dingTalkText(0);
    EXPECT_TRUE(text.contains(u"新进前 3：花花世界；掉出：小熊家居"_s)) << text.toStdString();
    stage = 2;
    ok(batch);
    EXPECT_EQ(server.requestCount(), 1u) << "only places swapped: nothing to tell";
    ok({u"alerts"_s, u"rules"_s, u"set"_s, u"--rivals"_s, u"off"_s});
    stage = 0;
    ok(batch);
    EXPECT_EQ(server.requestCount(), 1u) << "the rule is off";
    const CliRun run = ok(
        {u"rivals"_s, u"--seller"_s, u"小店A"_s, u"--top"_s, u"3"_s, u"--format"_s, u"json"_s, u"连衣裙"_s});
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    auto field = [&](int i, const QString &name) {
        QStringList list;
        for (const QJsonValue v : QJsonDocument::fromJson(lines[i]).object()[name].toArray())
            list << v.toString();
        return list;
    };
    EXPECT_EQ(field(0, u"shops"_s), (QStringList{u"小熊家居"_s, u"小店A"_s, u"别家店铺"_s}));
    EXPECT_EQ(field(1, u"entered"_s), QStringList{u"花花世界"_s});
    EXPECT_EQ(field(1, u"left"_s), QStringList{u"小熊家居"_s});
    EXPECT_EQ(field(2, u"shops"_s), (QStringList{u"花花世界"_s, u"别家店铺"_s, u"小店A"_s}));
    EXPECT_TRUE(field(2, u"entered"_s).isEmpty() && field(2, u"left"_s).isEmpty());
    EXPECT_EQ(field(3, u"entered"_s), QStringList{u"小熊家居"_s});
    // The table a person reads.
    const CliRun table = ok({u"rivals"_s, u"--seller"_s, u"小店A"_s, u"--top"_s, u"3"_s, u"连衣裙"_s});
    EXPECT_TRUE(table.out.contains("花花世界")) << table.out.toStdString();
}

} // namespace
} // namespace shoprank

namespace shoprank {
namespace {

// One morning of a seller who tracks two of their items and a rival shop: the rival cut its price, entered
// the top 10, and pushed item A out of it. One message says all of it, and how the group's visibility fell.
TEST_F(AgencyTest, OneMessageSaysAnItemFellBecauseARivalCutItsPriceAndEnteredTheTop) {
    std::atomic<int> day{0};
    test::FakeMarketplace market{[&day](const test::HttpRequest &r) {
        std::vector<test::Item> items;
        for (int rank = 1; rank <= 40; ++rank)
            items.push_back(test::MakeItem(rank));
        const auto put = [&](int rank, const char *id, const QString &title, const QString &nick,
                             const char *price) {
            items[std::size_t(rank - 1)] =
                test::Item{std::string("https://item.taobao.com/item.htm?id=") + id, title, nick, price, {}};
        };
        put(3, "9002", u"碎花连衣裙 B"_s, u"小店A"_s, "89.00");
        if (day == 0) {
            put(9, "9001", u"法式连衣裙 A"_s, u"小店A"_s, "79.00");
            put(15, "7001", u"花花世界 连衣裙"_s, u"花花世界"_s, "59.00");
        } else {
            put(5, "7001", u"花花世界 连衣裙"_s, u"花花世界"_s, "49.00");
            put(14, "9001", u"法式连衣裙 A 新款"_s, u"小店A"_s, "79.00");
        }
        return test::ServePages({test::ResultPage(items)})(r);
    }};
    ok({u"checks"_s, u"add"_s, u"--item"_s, u"https://item.taobao.com/item.htm?id=9001"_s, u"--group"_s,
        u"女装"_s, u"连衣裙"_s});
    ok({u"checks"_s, u"add"_s, u"--item"_s, u"9002"_s, u"--group"_s, u"女装"_s, u"连衣裙"_s});
    ok({u"track"_s, u"add"_s, u"花花世界"_s});
    EXPECT_TRUE(ok({u"track"_s}).out.contains("花花世界"));
    ok({u"alerts"_s, u"channels"_s, u"add"_s, u"dingtalk"_s, u"--label"_s, u"A"_s}, address("/a").toUtf8());
    ok({u"alerts"_s, u"rules"_s, u"set"_s, u"--rivals"_s, u"10"_s, u"--price-cut"_s, u"10"_s});
    const QStringList batch{u"batch"_s, u"--host"_s, QString::fromStdString(market.host()), u"--notify"_s};
    ok(batch);
    day = 1;
    ok(batch);
    ASSERT_EQ(server.requestCount(), 1u) << "the first run had nothing to compare with";
    const QString text = server.dingTalkText(0);
    // Item A: 9 → 14, out of the top 10; 花花世界 came in after cutting ¥59 to ¥49. Visibility of the two
    // items: (66 + 90) / 2 = 78 before, (51 + 90) / 2 = 70.5 → 71 now.
    for (const QString &said :
         {u"宝贝 9001 「法式连衣裙 A 新款」 · 女装：9 → 14"_s, u"跌出前 10 名"_s, u"新进前 10：花花世界"_s,
          u"花花世界 降价 ¥59 → ¥49（-16%）"_s, u"可见度 71（比上次 ↓7）"_s})
        EXPECT_TRUE(text.contains(said)) << said.toStdString() << "\n" << text.toStdString();
    // Item B kept its place: its line says only what happened around it.
    EXPECT_TRUE(text.contains(u"宝贝 9002 「碎花连衣裙 B」 · 女装：3 → 3"_s)) << text.toStdString();

    // The item's past and rank from the shell.
    const CliRun trend = ok({u"trend"_s, u"--item"_s, u"9001"_s, u"--format"_s, u"csv"_s, u"连衣裙"_s});
    EXPECT_TRUE(trend.out.contains("14")) << trend.out.toStdString();
}

} // namespace
} // namespace shoprank
