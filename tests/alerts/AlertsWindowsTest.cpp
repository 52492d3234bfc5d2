// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of the checks that run by themselves, offscreen: 定时查询 and 提醒设置 saved and read back
// through the rank database and the secrets file, 试发送 against a loopback HTTPS robot, the tray and its
// fallback where there is none, and a click on a desktop notification.

#include "alerts/AlertsDialog.h"
#include "alerts/Automation.h"
#include "alerts/ChannelDialog.h"
#include "alerts/ScheduleDialog.h"
#include "core/AlertSettings.h"
#include "core/Backoff.h"
#include "core/ListRun.h"
#include "core/Settings.h"
#include "core/Tracker.h"
#include "notify/SecretStore.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/HttpsServer.h"
#include "tests/support/ResultPages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using namespace shoprank;
using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

// Stands in the robot's address as its access token. The channel test looks for it in the database
// setting and in the dialog's status, and it must turn up in neither.
const QString kToken = u"0123456789abcdef-TOKEN"_s;

// Finds a control by type and object name at any depth below the parent. A missing control ends
// the whole program through qFatal, so callers use the pointer without a check.
template <typename W> W *child(QWidget &parent, const char *name) {
    auto *w = parent.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

} // namespace

// Each test slot runs between init() and cleanup(), which give it a new data folder, tracker,
// window and automation. The certificate, the robot and the marketplace are made once and serve
// all the tests, so the robot's request count runs on from test to test.
class AlertsWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_certDir;
    TestCertificate m_certificate;
    std::unique_ptr<HttpsServer> m_robot;
    // Read by the robot at each request, so a test changes what the next message is answered by
    // assigning here.
    std::string m_robotAnswer;
    FakeMarketplace m_market{ServePages(SearchPages(1, {{5, u"小店A"_s}}))};
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Tracker> m_tracker;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Automation> m_automation;
    // Asked through a lambda and not copied into the options, so a test can turn the tray on after
    // init() has built the automation.
    bool m_trayAvailable = false;
    bool m_answer = true;
    QStringList m_asked;
    // Plays the person at the channel editor: it fills in the controls and returns whether the
    // channel is accepted. A test sets it before addChannel() or editChannel(), because calling an
    // empty std::function throws.
    std::function<bool(ChannelDialog &)> m_editor;

    AutomationOptions options() {
        AutomationOptions o;
        o.scheduler.program = u"/usr/bin/shoprank-cli"_s;
        o.scheduler.timer.unitFolder = m_folder->filePath(u"units"_s);
        // /bin/true takes whatever arguments it is given and exits with 0, so the timer counts as
        // put in place while the system's own timers stay untouched.
        o.scheduler.timer.systemctl = u"/bin/true"_s;
        o.tray.trayAvailable = [this] { return m_trayAvailable; };
        // Records the question instead of opening a message box, which would block the test, and
        // gives the prepared answer.
        o.tray.ask = [this](const QString &question) {
            m_asked << question;
            return m_answer;
        };
        o.dialogs.editChannel = [this](ChannelDialog &editor) { return m_editor(editor); };
        return o;
    }

    // The program as it starts again: a new automation over the same data folder.
    void restart() {
        // The old automation goes before the new one is built. The assignment below would
        // otherwise construct the second while the first still worked on the same tracker and
        // window.
        m_automation.reset();
        m_automation = std::make_unique<Automation>(*m_tracker, *m_window, options());
    }

    // The loopback server's address with the token as a query parameter, so that the address as a
    // whole is a secret.
    QString robotAddress() const {
        return QString::fromStdString(m_robot->url("/robot/send")) + u"?access_token="_s + kToken;
    }

private slots:
    void initTestCase() {
        // Made before the server, which presents it to its clients.
        m_certificate = MakeCertificate(m_certDir.path().toStdString());
        m_robot = std::make_unique<HttpsServer>(
            m_certificate, [this](const HttpsRequest &) { return HttpsReply::json(m_robotAnswer); });
    }

    // The order matters: the tracker needs the folder and the certificate, and the automation
    // needs the tracker and the window, so restart() comes last.
    void init() {
        m_robotAnswer = R"({"errcode":0,"errmsg":"ok"})";
        m_folder = std::make_unique<QTemporaryDir>();
        TrackerOptions trackerOptions;
        trackerOptions.host = m_market.host();
        RunAlertsOptions alerts;
        alerts.secrets = SecretStore::InFile(m_folder->path());
        alerts.busAddress = QString(); // no desktop bus
        SendSettings send;
        // The robot's certificate is made by the test itself, so no system authority vouches for
        // it. Naming it as the authority lets the HTTPS connection be verified.
        send.caFile = QString::fromStdString(m_certificate.certFile);
        // A refused or failed message is reported after its first attempt, without the waits
        // between retries.
        send.retries = 0;
        alerts.send = send;
        m_tracker = std::make_unique<Tracker>(DataFiles::in(m_folder->path()), trackerOptions, alerts);
        QVERIFY(m_tracker->store());
        // Two checks in two groups: the tests pick 女装 and 男装 in the group boxes, and a run of the
        // list is expected to give two results.
        QVERIFY(m_tracker->store()->checkList().addCheck(
            Check(Keyword(u"连衣裙"_s), Seller(u"小店A"_s), Mode::Normal), u"女装"_s));
        QVERIFY(m_tracker->store()->checkList().addCheck(
            Check(Keyword(u"衬衫"_s), Seller(u"小店A"_s), Mode::Normal), u"男装"_s));
        m_window = std::make_unique<QWidget>();
        m_window->setWindowTitle(u"main"_s);
        m_trayAvailable = false;
        m_answer = true;
        m_asked.clear();
        restart();
    }

    // Takes things down in the reverse order of init(): the automation was built on references to
    // the window and the tracker and must be gone before them.
    void cleanup() {
        m_automation.reset();
        m_window.reset();
        m_tracker.reset();
        QDBusConnection::disconnectFromBus(u"nobus"_s);
    }

    void scheduleIsSavedInWordsAndReadBack() {
        ScheduleDialog &dialog = m_automation->showScheduleSettings();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        child<QCheckBox>(dialog, "enabled")->setChecked(true);
        child<QRadioButton>(dialog, "daily")->setChecked(true);
        QLineEdit *times = child<QLineEdit>(dialog, "times");
        times->setText(u"20:30，8:00"_s); // as a Chinese input method types it
        auto *group = child<QComboBox>(dialog, "group");
        // Chosen by the item's data, which is the group's name, so the test does not depend on how
        // the box words its items.
        group->setCurrentIndex(group->findData(u"女装"_s));
        child<QCheckBox>(dialog, "whenClosed")->setChecked(true);
        QCOMPARE(child<QSpinBox>(dialog, "pace")->value(), 100);
        // Different from the 100 the box starts with, so finding 1500 later proves that it was
        // saved and not merely the default.
        child<QSpinBox>(dialog, "pace")->setValue(1500);
        // The typed 20:30，8:00 comes out in the order of the day and with two-digit hours, which
        // shows that the words are made from the parsed times and not from the text.
        QVERIFY2(dialog.words().contains(u"每天 08:00、20:30（分组：女装）"_s), qPrintable(dialog.words()));
        QVERIFY2(dialog.words().contains(u"下次查询："_s), qPrintable(dialog.words()));

        QTest::mouseClick(child<QPushButton>(dialog, "save"), Qt::LeftButton);
        // The timer is put in place after the click has returned, so the status is polled until it
        // names the unit.
        QTRY_VERIFY2(dialog.status().contains(u"shoprank-check.timer"_s), qPrintable(dialog.status()));
        Schedule expected = Schedule::daily({QTime(8, 0), QTime(20, 30)}).value();
        expected.setGroup(u"女装"_s);
        expected.setEnabled(true);
        expected.setAlsoWhenClosed(true);
        QCOMPARE(ReadSchedule(*m_tracker->store()).value(), expected);
        // The pause is shoprank.conf's, where the command line and a hand edit find it too.
        QCOMPARE(m_tracker->settings().value().paceMs, 1500);
        // Reads the file afresh, so a value held only in the tracker's memory would not pass.
        QVERIFY(ReadSettings(m_folder->filePath(u"shoprank.conf"_s)).value().paceMs == 1500);
        QFile service(m_folder->filePath(u"units/shoprank-check.service"_s));
        QVERIFY(service.open(QIODevice::ReadOnly));
        // The group has to reach the command line as one quoted argument, or the timer would run
        // another selection than the window shows.
        QVERIFY(QString::fromUtf8(service.readAll()).contains(u"\"--group=女装\""_s));

        dialog.close();
        // With a new automation, what the window shows next can only come from the database and
        // the settings file.
        restart();
        // Which of the two times is next depends on when the test runs: at 10:00 it is 20:30, at
        // 21:00 it is 08:00 of the next day. Either is right.
        const QTime next = m_automation->scheduler().nextRun().time();
        QVERIFY2(next == QTime(8, 0) || next == QTime(20, 30), qPrintable(next.toString()));
        ScheduleDialog &again = m_automation->showScheduleSettings();
        QCOMPARE(child<QLineEdit>(again, "times")->text(), u"08:00, 20:30"_s);
        QCOMPARE(child<QComboBox>(again, "group")->currentData().toString(), u"女装"_s);
        QVERIFY(child<QCheckBox>(again, "whenClosed")->isChecked());
        QVERIFY(child<QCheckBox>(again, "enabled")->isChecked());
        QCOMPARE(child<QSpinBox>(again, "pace")->value(), 1500);
        again.close();

        // After a blocked run the window says until when the schedule waits.
        const QDateTime until = BackOff(m_folder->path()).value();
        ScheduleDialog &waiting = m_automation->showScheduleSettings();
        child<QLineEdit>(waiting, "times")->setText(u"09:00"_s);
        QVERIFY2(waiting.words().contains(u"被网站拦截"_s), qPrintable(waiting.words()));
        // The window must name the very time that BackOff() returned, in the wording schedules
        // use.
        QVERIFY2(waiting.words().contains(ScheduleTimeText(until)), qPrintable(waiting.words()));
    }

    // One wrong time refuses the whole entry, even beside a right one: 8:00 is not saved alone
    // when 25:00 follows it.
    void scheduleRefusesWhatIsNoTimeOfDay() {
        ScheduleDialog &dialog = m_automation->showScheduleSettings();
        child<QCheckBox>(dialog, "enabled")->setChecked(true);
        child<QRadioButton>(dialog, "daily")->setChecked(true);
        child<QLineEdit>(dialog, "times")->setText(u"8:00, 25:00"_s);
        QVERIFY(!child<QPushButton>(dialog, "save")->isEnabled());
        QVERIFY2(dialog.words().contains(u"“25:00”不是有效的时间"_s), qPrintable(dialog.words()));
        // Called directly, past the disabled button: save() must refuse by itself and leave the
        // stored schedule at its default.
        QVERIFY(!dialog.save());
        QCOMPARE(ReadSchedule(*m_tracker->store()).value(), Schedule());

        // The wrong text still stands in the times box. An hourly schedule does not use it, so
        // saving goes through now.
        child<QRadioButton>(dialog, "hourly")->setChecked(true);
        auto *hours = child<QComboBox>(dialog, "hours");
        // The item's data is the number of hours, and the same 6 is read back from the database
        // below.
        hours->setCurrentIndex(hours->findData(6));
        QVERIFY2(dialog.words().contains(u"每 6 小时"_s), qPrintable(dialog.words()));
        QVERIFY(dialog.save());
        QCOMPARE(ReadSchedule(*m_tracker->store())->hours(), 6);
    }

    void rulesAreSavedForTheListAndAGroupAndReadBack() {
        AlertsDialog &dialog = m_automation->showAlertSettings();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        child<QSpinBox>(dialog, "top")->setValue(5);
        child<QCheckBox>(dialog, "movedOn")->setChecked(false);
        QVERIFY2(!child<QCheckBox>(dialog, "rivalsOn")->isChecked(), "off by default");
        child<QCheckBox>(dialog, "rivalsOn")->setChecked(true);
        child<QSpinBox>(dialog, "rivals")->setValue(8);
        // The same controls now show the group's rules. The list's changes made above are not
        // saved yet and must survive the switch, since one click on saveRules stores both.
        auto *scope = child<QComboBox>(dialog, "scope");
        scope->setCurrentIndex(scope->findData(u"女装"_s));
        QVERIFY2(!child<QCheckBox>(dialog, "lost")->isEnabled(), "the list's rules, until it has its own");
        // The group's own rules start as a copy of the list's, with top 5 and rivals 8, and only
        // "lost" is then changed in them.
        child<QCheckBox>(dialog, "ownRules")->setChecked(true);
        child<QCheckBox>(dialog, "lost")->setChecked(false);
        QTest::mouseClick(child<QPushButton>(dialog, "saveRules"), Qt::LeftButton);
        QVERIFY2(dialog.rulesStatus().startsWith(u"已保存"_s), qPrintable(dialog.rulesStatus()));

        AlertRuleSet expected;
        expected.defaults.topN = 5;
        // A rule that is switched off is kept as an empty value, not as a number beside a flag.
        expected.defaults.movedBy.reset();
        expected.defaults.rivalsTop = 8;
        AlertRules women = expected.defaults;
        women.lost = false;
        expected.groups.insert(u"女装"_s, women);
        QCOMPARE(ReadAlertRules(*m_tracker->store()).value(), expected);

        dialog.close();
        AlertsDialog &again = m_automation->showAlertSettings();
        QCOMPARE(child<QSpinBox>(again, "top")->value(), 5);
        QCOMPARE(child<QSpinBox>(again, "rivals")->value(), 8);
        QVERIFY(!child<QCheckBox>(again, "movedOn")->isChecked());
        auto *scopeAgain = child<QComboBox>(again, "scope");
        scopeAgain->setCurrentIndex(scopeAgain->findData(u"女装"_s));
        QVERIFY(child<QCheckBox>(again, "ownRules")->isChecked());
        QVERIFY(!child<QCheckBox>(again, "lost")->isChecked());
        // 男装 was given no rules of its own, so it shows the list's, where "lost" is still on.
        // Unticking it for 女装 must not have reached them.
        scopeAgain->setCurrentIndex(scopeAgain->findData(u"男装"_s));
        QVERIFY(!child<QCheckBox>(again, "ownRules")->isChecked());
        QVERIFY(child<QCheckBox>(again, "lost")->isChecked());
    }

    void aChannelIsAddedTestedEditedAndRemovedWithItsSecretsKeptApart() {
        AlertsDialog &dialog = m_automation->showAlertSettings();
        // Declared outside the editor's lambda because it is checked after addChannel() has
        // returned.
        QString answer;
        m_editor = [&](ChannelDialog &editor) {
            child<QLineEdit>(editor, "label")->setText(u"运营群"_s);
            auto *kind = child<QComboBox>(editor, "kind");
            kind->setCurrentIndex(kind->findData(int(ChannelKind::DingTalk)));
            auto *address = child<QLineEdit>(editor, "address");
            // QCOMPARE leaves its function with a plain return when it fails, which does not
            // compile in a lambda that returns bool. The inner lambda returns nothing and takes
            // that return; the code after it still runs.
            [&] { QCOMPARE(address->echoMode(), QLineEdit::Password); }();
            address->setText(robotAddress());
            child<QLineEdit>(editor, "secret")->setText(u"SEC0123456789SIGNING"_s);
            auto *group = child<QComboBox>(editor, "group");
            group->setCurrentIndex(group->findData(u"女装"_s));
            // The test message goes out before the channel is accepted, so it has to use what
            // stands in the editor and not what is stored.
            QTest::mouseClick(child<QPushButton>(editor, "test"), Qt::LeftButton);
            [&] {
                QTRY_VERIFY2(editor.answer().contains(u"已收到测试消息"_s), qPrintable(editor.answer()));
            }();
            answer = editor.answer();
            return true;
        };
        QVERIFY(dialog.addChannel());
        QVERIFY2(answer.contains(u"钉钉机器人"_s), qPrintable(answer));
        // Just the one test message has reached the robot: saving the channel sends nothing.
        QCOMPARE(m_robot->requestCount(), 1u);
        QVERIFY2(m_robot->requests()[0].query("sign").has_value(), "signed with the secret");

        const auto channels = ReadChannels(*m_tracker->store()).value();
        QCOMPARE(channels.size(), 1);
        QCOMPARE(channels[0].channel.label, u"运营群"_s);
        QCOMPARE(channels[0].channel.kind, ChannelKind::DingTalk);
        QCOMPARE(channels[0].group, u"女装"_s);
        // The raw text of the setting as the database keeps it, so a secret would be seen here
        // whichever field it had slipped into.
        const QString kept =
            m_tracker->store()->settings().value(u"alerts.channels"_s).value().value_or(QString());
        QVERIFY2(!kept.contains(kToken) && !kept.contains(u"SEC0123"_s), qPrintable(kept));
        // The other half of the split: the channel read from the database gets its address, token
        // included, back from the secrets file.
        const Channel withSecrets =
            WithChannelSecrets(SecretStore::InFile(m_folder->path()), channels[0].channel).value();
        QCOMPARE(withSecrets.address, robotAddress());

        // 试发送 of the kept channel; a robot that refuses says why in its own words.
        m_robotAnswer = R"({"errcode":310000,"errmsg":"keywords not in content"})";
        // The refusal stands in the JSON body, as an errcode other than 0, and its number must
        // reach the status line.
        dialog.testChannel(0);
        QTRY_VERIFY2(dialog.channelsStatus().contains(u"310000"_s), qPrintable(dialog.channelsStatus()));
        // The address that was just used contains the token, and an error message must not carry
        // it onto the screen.
        QVERIFY2(!dialog.channelsStatus().contains(kToken), qPrintable(dialog.channelsStatus()));

        m_editor = [&](ChannelDialog &editor) {
            // The editor opens with the address filled in from the secrets file, so changing a
            // label does not mean typing the address again.
            [&] { QCOMPARE(child<QLineEdit>(editor, "address")->text(), robotAddress()); }();
            child<QLineEdit>(editor, "label")->setText(u"运营二群"_s);
            return true;
        };
        QVERIFY(dialog.editChannel(0));
        QCOMPARE(ReadChannels(*m_tracker->store())->at(0).channel.label, u"运营二群"_s);

        QVERIFY(dialog.removeChannel(0));
        QVERIFY(ReadChannels(*m_tracker->store())->isEmpty());
        // The copy read before the removal still identifies the channel. Looking it up succeeds
        // but gives an empty address: its secrets went along with its setting.
        QVERIFY(WithChannelSecrets(SecretStore::InFile(m_folder->path()), channels[0].channel)
                    ->address.isEmpty());
    }

    void withoutATrayTheSellerIsAskedOnceAndTheAnswerKept() {
        m_window->show();
        // False lets the window close and true keeps the program running. Without an enabled
        // schedule there is nothing to stay for, so no question is asked either.
        QVERIFY2(!m_automation->keepOnClose(), "no schedule: the window closes");
        QVERIFY(m_asked.isEmpty());

        Schedule schedule;
        schedule.setEnabled(true);
        QVERIFY(m_automation->scheduler().save(schedule));
        QVERIFY(m_automation->keepOnClose());
        QCOMPARE(m_asked.size(), 1);
        // Minimized and not hidden: with no tray icon, a hidden window could not be brought back.
        QVERIFY(m_window->isMinimized());
        QVERIFY(m_automation->keepOnClose());
        // The new automation remembers nothing itself, so a count still at 1 shows that the answer
        // came from the database.
        restart();
        QVERIFY(m_automation->keepOnClose());
        QCOMPARE(m_asked.size(), 1);

        // Answered "no" once: the window closes, and nobody asks again.
        QVERIFY(
            m_tracker->store()->settings().set(QString::fromUtf16(ProgramTray::kNoTraySetting), u"close"_s));
        QVERIFY(!m_automation->keepOnClose());
        QCOMPARE(m_asked.size(), 1);
    }

    void theWindowsPromiseOnlyWhatHolds() {
        // The close question promises the system timer only when it was put in place.
        m_window->show();
        for (const bool systemctlWorks : {false, true}) {
            m_asked.clear();
            // Takes back the answer stored by the round before; with it kept, the second round
            // would ask nothing and the count below would be 0.
            QVERIFY(m_tracker->store()->settings().set(QString::fromUtf16(ProgramTray::kNoTraySetting),
                                                       QString()));
            AutomationOptions changed = options();
            // /bin/false exits with an error, as a systemctl that cannot set the timer up.
            changed.scheduler.timer.systemctl = systemctlWorks ? u"/bin/true"_s : u"/bin/false"_s;
            m_automation.reset();
            m_automation = std::make_unique<Automation>(*m_tracker, *m_window, changed);
            Schedule schedule;
            schedule.setEnabled(true);
            schedule.setAlsoWhenClosed(true);
            QSignalSpy applied(&m_automation->scheduler(), &CheckScheduler::timerApplied);
            // Saving succeeds in both rounds: the schedule is stored even when the timer cannot be
            // set, and only the signal tells the two apart.
            QVERIFY(m_automation->scheduler().save(schedule));
            QVERIFY(applied.wait(10'000));
            QCOMPARE(applied.at(0).at(0).toBool(), systemctlWorks);
            // Asked after the signal, because the question's wording depends on how setting the
            // timer ended.
            QVERIFY(m_automation->keepOnClose());
            QCOMPARE(m_asked.size(), 1);
            QCOMPARE(m_asked[0].contains(u"系统定时器仍会照常查询"_s), systemctlWorks);
            // keepOnClose() has minimized the window; the next round starts from a normal one
            // again.
            m_window->showNormal();
        }

        // A desktop notification has no address: its greyed box shows no robot's example.
        ChannelSetting desktop;
        desktop.channel.kind = ChannelKind::Desktop;
        ChannelDialog dialog(desktop, {}, m_automation->alerts().dispatcher());
        auto *address = dialog.findChild<QLineEdit *>(u"address"_s);
        QVERIFY(!address->isEnabled());
        QVERIFY(!address->placeholderText().contains(u"dingtalk"_s));
        auto *kind = dialog.findChild<QComboBox *>(u"kind"_s);
        // Changing the kind in the open dialog must switch the address box and its example along
        // with it.
        kind->setCurrentIndex(kind->findData(int(ChannelKind::WeCom)));
        QVERIFY(address->isEnabled());
        QVERIFY(address->placeholderText().startsWith(u"https://qyapi.weixin.qq.com/"_s));
    }

    void theTrayOpensTheWindowAndRunsTheChecksNow() {
        m_trayAvailable = true;
        Schedule schedule;
        schedule.setEnabled(true);
        QVERIFY(m_automation->scheduler().save(schedule));
        m_window->show();
        // With a tray the window is hidden without a question, since the icon can bring it back.
        QVERIFY(m_automation->keepOnClose());
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_asked.isEmpty());
        QMenu *menu = m_automation->tray().menu();
        QVERIFY(menu);
        QStringList texts;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        QCOMPARE(texts, (QStringList{u"打开"_s, u"立即查询"_s, u"退出"_s}));

        QSignalSpy ended(&m_tracker->listRun(), &ListRun::finished);
        menu->findChild<QAction *>(u"trayRunNow"_s)->trigger();
        QVERIFY(m_tracker->listRun().running());
        // A run from the tray's menu counts as started by a person, although a schedule is on.
        QCOMPARE(m_tracker->listRun().trigger(), ListRun::Trigger::Person);
        QVERIFY(ended.wait(20'000));
        // Both checks of init() ran, whatever their group. The cast gives both sides the same
        // type, as QCOMPARE requires.
        QCOMPARE(m_tracker->listRun().results().size(), std::size_t(2));

        menu->findChild<QAction *>(u"trayOpen"_s)->trigger();
        QVERIFY(m_window->isVisible());
        // The icon is there only while the window is hidden.
        QVERIFY(!m_automation->tray().icon()->isVisible());
    }

    void aClickOnADesktopNotificationOpensTheOverview() {
        QSignalSpy overview(m_automation.get(), &Automation::overviewRequested);
        // The signal is emitted by hand because the tests run without a desktop bus that could
        // deliver a click.
        emit m_automation->alerts().notificationClicked();
        QCOMPARE(overview.size(), 1);
        // init() does not show the window, so it is the click that opened it.
        QVERIFY(m_window->isVisible());
    }
};

QTEST_MAIN(AlertsWindowsTest)
#include "AlertsWindowsTest.moc"
