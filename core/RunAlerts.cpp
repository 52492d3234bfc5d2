#include "core/RunAlerts.h"

#include "core/ChangeWords.h"
#include "core/CheckListRun.h"
#include "core/Tracker.h"
#include "notify/AlertDispatcher.h"
#include "notify/Outbox.h"
#include "store/RankStore.h"

#include <QCoreApplication>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// The part of a digest for the checks of one group; all of it for none.
std::optional<Digest> partFor(const std::optional<Digest> &digest, const QString &group) {
    if (!digest || group.isEmpty())
        return digest;
    Digest part;
    part.runTime = digest->runTime;
    for (const DigestItem &item : digest->items)
        if (item.check.group == group)
            part.items << item;
    if (part.items.isEmpty())
        return std::nullopt;
    return part;
}

DeliveryReport unsentReport(const Channel &channel, const QString &why, const QString &stateFolder,
                            const std::optional<Digest> &part) {
    DeliveryReport report;
    report.label = channel.label;
    report.outcome = DeliveryReport::Outcome::Kept;
    report.items = part ? int(part->items.size()) : 0;
    const QString reason = QCoreApplication::translate("RunAlerts", "%1: %2").arg(ChannelName(channel), why);
    // Nothing was due to it this run: nothing is kept, and it is no "not sent".
    if (!part) {
        report.line =
            QCoreApplication::translate("RunAlerts", "Cannot send to %1 (nothing was due to it this run).")
                .arg(reason);
        return report;
    }
    report.line = NotSentLine(reason, Outbox(stateFolder).hold(channel.id, *part));
    return report;
}

} // namespace

std::optional<CheckOutcome> OutcomeOf(const ListedCheck &listed, const CheckResult &result) {
    CheckOutcome outcome;
    outcome.keyword = listed.check.keyword();
    outcome.seller = listed.check.seller();
    outcome.popular = listed.check.popular();
    outcome.group = listed.group;
    switch (result.status()) {
    case CheckStatus::Stopped:
        return std::nullopt;
    case CheckStatus::Found:
        outcome.status = CheckStatus::Found;
        outcome.best = result.best();
        break;
    case CheckStatus::NotFound:
        outcome.status = CheckStatus::NotFound;
        break;
    case CheckStatus::Failed:
        outcome.status = CheckStatus::Failed;
        outcome.reason = result.problem;
        break;
    case CheckStatus::Uncertain:
        outcome.status = CheckStatus::Uncertain;
        outcome.reason = QCoreApplication::translate("Rank", "pages %1 could not be read completely")
                             .arg(PageList(result.suspectPages));
        break;
    }
    // Without the database's word on the search before, the check counts as a first one: it moved nowhere.
    if (result.change && result.change->kind != Change::First) {
        outcome.hadPrevious = true;
        outcome.previousBest = result.change->previousBest;
    }
    return outcome;
}

QList<CheckOutcome> OutcomesOf(const std::vector<ListedCheck> &checks,
                               const std::vector<CheckResult> &results) {
    QList<CheckOutcome> outcomes;
    for (std::size_t i = 0; i < results.size() && i < checks.size(); ++i)
        if (auto outcome = OutcomeOf(checks[i], results[i]))
            outcomes << *outcome;
    return outcomes;
}

Result<AlertPlan> PlanAlerts(RankStore &store, const SecretStore &secrets, const QString &stateFolder,
                             const QList<CheckOutcome> &outcomes, const QDateTime &runTime) {
    AlertPlan plan;
    const auto rules = ReadAlertRules(store, &plan.warnings);
    if (!rules)
        return rules.failure();
    const auto channels = ReadChannels(store);
    if (!channels)
        return channels.failure();
    plan.noChannels = channels->isEmpty();
    const std::optional<Digest> digest = Evaluate(outcomes, *rules, runTime);
    plan.items = digest ? int(digest->items.size()) : 0;

    // One send for the channels of each group, in the order the first of them was added.
    QStringList groups;
    for (const ChannelSetting &setting : *channels)
        if (!groups.contains(setting.group))
            groups << setting.group;
    for (const QString &group : groups) {
        AlertSend send;
        send.digest = partFor(digest, group);
        for (const ChannelSetting &setting : *channels) {
            if (setting.group != group)
                continue;
            if (setting.channel.kind == ChannelKind::Desktop) {
                send.channels << setting.channel;
                continue;
            }
            Result<Channel> ready = WithChannelSecrets(secrets, setting.channel);
            if (!ready)
                plan.unsent << unsentReport(setting.channel, ready.reason(), stateFolder, send.digest);
            else if (ready->address.isEmpty())
                plan.unsent << unsentReport(
                    setting.channel,
                    QCoreApplication::translate("RunAlerts", "its address is %1; enter it again")
                        .arg(secrets.lookedIn()),
                    stateFolder, send.digest);
            else
                send.channels << *ready;
        }
        if (!send.channels.isEmpty())
            plan.sends << send;
    }
    return plan;
}

Result<AlertPlan> PlanDesktopAlert(RankStore &store, const QList<CheckOutcome> &outcomes,
                                   const QDateTime &runTime) {
    AlertPlan plan;
    const auto rules = ReadAlertRules(store, &plan.warnings);
    if (!rules)
        return rules.failure();
    AlertSend send;
    send.digest = Evaluate(outcomes, *rules, runTime);
    plan.items = send.digest ? int(send.digest->items.size()) : 0;
    Channel desktop;
    desktop.id = u"desktop"_s;
    desktop.label = QCoreApplication::translate("RunAlerts", "desktop");
    desktop.kind = ChannelKind::Desktop;
    send.channels << desktop;
    plan.sends << send;
    return plan;
}

SendSettings AlertSendSettings(Tracker &tracker) {
    SendSettings settings;
    if (const Result<Settings> &read = tracker.settings(); read)
        settings.caFile = read->alertsCa;
    return settings;
}

QList<DeliveryReport> DeliverPlan(const AlertPlan &plan, const QString &stateFolder,
                                  const SendSettings &settings, const std::atomic<bool> *cancel) {
    QList<DeliveryReport> reports = plan.unsent;
    for (const AlertSend &send : plan.sends)
        reports << DeliverDigest(send.channels, send.digest, stateFolder, settings, nullptr, cancel);
    return reports;
}

RunAlerts::RunAlerts(Tracker &tracker, RunAlertsOptions options, QObject *parent)
    : QObject(parent), m_tracker(tracker), m_options(std::move(options)) {
    const QString folder = m_tracker.files().folder;
    const SendSettings send = m_options.send ? *m_options.send : AlertSendSettings(m_tracker);
    m_dispatcher = m_options.bus ? std::make_unique<AlertDispatcher>(folder, send, *m_options.bus)
                                 : std::make_unique<AlertDispatcher>(folder, send);
    m_secrets = m_options.secrets;
    connect(m_dispatcher.get(), &AlertDispatcher::reported, this, [this](const DeliveryReport &report) {
        if (report.outcome == DeliveryReport::Outcome::Sent)
            emit sent(report.line);
    });
    connect(m_dispatcher.get(), &AlertDispatcher::notSent, this, &RunAlerts::notSent);
    connect(m_dispatcher.get(), &AlertDispatcher::finished, this, [this] {
        if (!m_deliveries.isEmpty() && --m_deliveries.front() == 0) {
            m_deliveries.removeFirst();
            oneEnded();
        }
    });
    connect(m_dispatcher.get(), &AlertDispatcher::clicked, this, &RunAlerts::notificationClicked);

    CheckListRun &list = m_tracker.checkListRun();
    connect(&list, &CheckListRun::checkStarted, this, [this](int index, int, const ListedCheck &) {
        if (index == 0)
            m_runStarted = QDateTime::currentDateTime();
    });
    connect(&list, &CheckListRun::finished, this, [this, &list](bool) {
        runEnded(list.checks(), list.results(),
                 m_runStarted.isValid() ? m_runStarted : QDateTime::currentDateTime());
    });
}

RunAlerts::~RunAlerts() = default;

SecretStore &RunAlerts::secrets() {
    if (!m_secrets)
        m_secrets = SecretStore::Open(m_tracker.files().folder,
                                      m_options.bus ? *m_options.bus : QDBusConnection::sessionBus());
    return *m_secrets;
}

void RunAlerts::runEnded(const std::vector<ListedCheck> &checks, const std::vector<CheckResult> &results,
                         const QDateTime &runTime) {
    ++m_sending;
    RankStore *store = m_tracker.store();
    Result<AlertPlan> plan =
        store ? PlanAlerts(*store, secrets(), m_tracker.files().folder, OutcomesOf(checks, results), runTime)
              : Result<AlertPlan>(Fail(m_tracker.storeProblem()));
    if (!plan) {
        emit notSent(QCoreApplication::translate("RunAlerts", "No alerts were sent: %1").arg(plan.reason()));
        oneEnded();
        return;
    }
    for (const QString &warning : plan->warnings)
        emit notSent(warning);
    for (const DeliveryReport &report : plan->unsent)
        emit notSent(report.line);
    // The dispatcher works in order: the deliveries of one run end before those of the next begin.
    if (plan->sends.isEmpty()) {
        oneEnded();
        return;
    }
    m_deliveries << int(plan->sends.size());
    for (const AlertSend &send : plan->sends)
        m_dispatcher->deliver(send.channels, send.digest);
}

void RunAlerts::oneEnded() {
    --m_sending;
    emit finished();
}

} // namespace shoprank
