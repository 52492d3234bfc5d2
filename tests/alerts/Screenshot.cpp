// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the README's pictures of the alerts and prints a sample digest:
//   build/tests/alerts_screenshot schedule docs/schedule.png   定时查询 with a daily schedule of a group
//   build/tests/alerts_screenshot alerts docs/alerts.png       提醒设置's channels
//   build/tests/alerts_screenshot notify                       a digest as a desktop notification, on the
//                                                              session bus (scripts/screenshot-alerts)
//   build/tests/alerts_screenshot dingtalk                     the Markdown a DingTalk robot receives

#include "alerts/AlertsDialog.h"
#include "alerts/ScheduleDialog.h"
#include "core/AlertSettings.h"
#include "core/CheckScheduler.h"
#include "core/RunAlerts.h"
#include "core/Tracker.h"
#include "gui/WindowFont.h"
#include "notify/DesktopNotifier.h"
#include "notify/Digest.h"
#include "notify/SecretStore.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace shoprank;
using namespace Qt::StringLiterals;

namespace {

// A run of a seller's list: one check into the top 10, one out of it, one newly found, one lost, one failed.
Digest sampleDigest() {
    // Builds one check's outcome from its best rank before and now, where no value means not
    // found. A previous search is always claimed, so an empty "before" with a rank now reads as
    // newly found and not as a first search.
    const auto moved = [](const QString &keyword, const QString &group, std::optional<int> before,
                          std::optional<int> now) {
        CheckOutcome c;
        c.keyword = keyword;
        c.seller = u"小店A"_s;
        c.group = group;
        c.hadPrevious = true;
        c.previousBest = before;
        c.best = now;
        c.status = now ? CheckStatus::Found : CheckStatus::NotFound;
        return c;
    };
    // Starts as 20 and then nothing, which would read as a lost shop. The status is therefore set
    // to Failed below: a search that broke off says nothing about the rank.
    CheckOutcome failed = moved(u"牛仔裤"_s, QString(), 20, std::nullopt);
    failed.status = CheckStatus::Failed;
    failed.reason = u"第 2 页没能取到：连接超时"_s;
    CheckOutcome popular = moved(u"衬衫"_s, u"男装"_s, std::nullopt, 27);
    popular.popular = true;
    // The result is dereferenced at once, so the outcomes must go on holding changes that the
    // default rules report, such as 45 to 3 and 8 to 14 across the top 10.
    return *Evaluate({moved(u"连衣裙"_s, u"女装"_s, 45, 3), moved(u"丁字裤"_s, QString(), 8, 14), popular,
                      moved(u"短裙"_s, u"女装"_s, 12, std::nullopt), failed},
                     AlertRules{}, QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
}

// A throwaway data folder filled with a list, a schedule, rules and channels for the windows to
// show. Members are destroyed from the last to the first: the scheduler before the tracker it
// refers to, and the folder after both.
struct Sample {
    QTemporaryDir folder;
    std::unique_ptr<Tracker> tracker;
    std::unique_ptr<CheckScheduler> scheduler;

    Sample() {
        tracker = std::make_unique<Tracker>(DataFiles::in(folder.path()));
        RankStore &store = *tracker->store();
        for (const auto &[keyword, group] :
             {std::pair{u"连衣裙"_s, u"女装"_s}, std::pair{u"短裙"_s, u"女装"_s},
              std::pair{u"衬衫"_s, u"男装"_s}})
            (void)store.checkList().addCheck(Check(Keyword(keyword), Seller(u"小店A"_s), Mode::Normal),
                                             group);
        Schedule schedule = Schedule::daily({QTime(8, 0), QTime(20, 0)}).value();
        schedule.setGroup(u"女装"_s);
        schedule.setEnabled(true);
        schedule.setAlsoWhenClosed(true);
        (void)SaveSchedule(store, schedule);
        AlertRuleSet rules;
        // Filled by position, so a change in the order of the fields of AlertRules changes what
        // this means.
        rules.groups.insert(u"女装"_s, AlertRules{5, 3, true, true, true, std::nullopt, std::nullopt});
        (void)SaveAlertRules(store, rules);
        // Sets no address and no secret: the list of channels is pictured, and nothing is sent to
        // them.
        const auto channel = [](const QString &id, const QString &label, ChannelKind kind,
                                const QString &group) {
            ChannelSetting setting;
            setting.channel.id = id;
            setting.channel.label = label;
            setting.channel.kind = kind;
            setting.group = group;
            return setting;
        };
        (void)SaveChannels(store, {channel(u"team"_s, u"运营群"_s, ChannelKind::DingTalk, QString()),
                                   channel(u"women"_s, u"女装组"_s, ChannelKind::WeCom, u"女装"_s),
                                   channel(u"desk"_s, u"这台电脑"_s, ChannelKind::Desktop, QString())});
        CheckScheduler::Options options;
        // A fixed time keeps the picture the same on each run: at 10:15 the 8:00 check has passed,
        // so the next one is at 20:00 that day.
        options.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 15)); };
        options.program = u"/usr/bin/shoprank-cli"_s;
        scheduler = std::make_unique<CheckScheduler>(*tracker, options);
        (void)scheduler->load();
    }
};

// Returns the program's exit code: 0 when the picture was written, 1 when the window did not
// appear or the file could not be saved.
int grab(QWidget &window, const QString &output) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // Keeps the event loop going a little longer, so that layout and painting still pending after
    // the window appears are in the picture.
    QTest::qWait(100);
    return window.grab().save(output) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    // Needs the application object and has to come before the first window is made.
    PrepareWindows();
    const QStringList args = QApplication::arguments();
    // value() gives an empty string when there is no argument, which matches no command and ends
    // at the usage line.
    const QString what = args.value(1);
    if (what == u"schedule"_s && args.size() == 3) {
        // Declared before the dialog, so that the dialog is destroyed first and its references
        // stay valid.
        Sample sample;
        ScheduleDialog dialog(*sample.scheduler, *sample.tracker);
        return grab(dialog, args[2]);
    }
    if (what == u"alerts"_s && args.size() == 3) {
        Sample sample;
        RunAlertsOptions options;
        options.secrets =
            SecretStore::InKeyring(sample.tracker->files().folder); // as on a desktop with a keyring
        RunAlerts alerts(*sample.tracker, options);
        AlertsDialog dialog(alerts, *sample.tracker);
        // Tabs count from 0, so this is the second one, with the channels.
        dialog.tabs()->setCurrentIndex(1);
        return grab(dialog, args[2]);
    }
    if (what == u"notify"_s) {
        const DesktopText text = DesktopMessage(sampleDigest());
        DesktopNotifier notifier;
        const auto shown = notifier.show(text.summary, text.body);
        if (!shown)
            std::fprintf(stderr, "%s\n", qPrintable(shown.reason()));
        return shown ? 0 : 1;
    }
    if (what == u"dingtalk"_s) {
        // The message is the JSON body a robot is sent. Only the text under "markdown" is printed,
        // as that is what a reader would see.
        const QJsonObject body = QJsonDocument::fromJson(DingTalkMessage(sampleDigest())).object();
        std::fputs(body.value(u"markdown"_s).toObject().value(u"text"_s).toString().toUtf8().constData(),
                   stdout);
        // fputs adds no line end of its own.
        std::fputs("\n", stdout);
        return 0;
    }
    // Goes to stderr, which keeps stdout for the digest. Code 2 tells a wrong call from a picture
    // or notification that failed, which gives 1.
    std::fputs("usage: alerts_screenshot schedule|alerts OUT.png | notify | dingtalk\n", stderr);
    return 2;
}
