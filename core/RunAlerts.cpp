// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RunAlerts.h"

#include "core/ChangeWords.h"
#include "core/Keeping.h"
#include "core/Market.h"
#include "notify/AlertDispatcher.h"
#include "notify/DesktopNotifier.h"
#include "notify/Outbox.h"
#include "store/RankStore.h"

#include <QCoreApplication>

#include <algorithm>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// The part of a digest a channel hears of: the checks of its group and its shops.
std::optional<Digest> partFor(const std::optional<Digest> &digest, const ChannelSetting &channel) {
    // A channel with neither a group nor sellers has no filter and gets the digest whole; an
    // absent digest stays absent.
    if (!digest || (channel.group.isEmpty() && channel.sellers.isEmpty()))
        return digest;
    Digest part;
    part.runTime = digest->runTime;
    part.notice = digest->notice;
    for (const DigestItem &item : digest->items)
        if (channel.hears(item.check.group, item.check.seller))
            part.items << item;
    for (const Digest::Seen &seen : digest->seen)
        if (channel.hears(seen.group, seen.seller))
            part.seen << seen;
    // Only items decide here. If a digest has 3 items and the channel hears of none of them, it
    // gets nothing, even when a notice or `seen` entries are there.
    if (part.items.isEmpty())
        return std::nullopt;
    return part;
}

// Does more than word a report: when the channel had a part due, that part is put into the outbox
// under the channel's id, and how that went becomes part of the line. The outcome is Kept in both
// cases, so `items` is what tells them apart: 0 when nothing was due.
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

// For the checks whose rules ask for it, who entered and left the first places since the comparable search
// before, from the rows the searches keep.
void addRivals(RankStore &store, QList<CheckOutcome> &outcomes, const AlertRuleSet &rules) {
    for (CheckOutcome &outcome : outcomes) {
        const std::optional<int> top = rules.rulesFor(outcome.group).rivalsTop;
        if (!top || (outcome.status != CheckStatus::Found && outcome.status != CheckStatus::NotFound))
            continue;
        const Check check(Keyword(outcome.keyword), Seller(outcome.seller), ModeOf(outcome.popular));
        const auto searches = store.series().topRows(check, *top);
        if (!searches)
            continue;
        const std::vector<RivalsAt> along = RivalsAlong(*searches, *top);
        if (along.empty() || !along.back().compared)
            continue;
        outcome.rivalsTop = *top;
        outcome.rivalsEntered = along.back().entered;
        outcome.rivalsLeft = along.back().left;
        // A shop is never its own rival.
        outcome.rivalsEntered.removeAll(outcome.seller);
        outcome.rivalsLeft.removeAll(outcome.seller);
    }
}

// For the checks whose rules ask for it, the prices that moved since the comparable search before: the
// check's own item and the tracked shops' items in its search.
void addPrices(RankStore &store, QList<CheckOutcome> &outcomes, const AlertRuleSet &rules) {
    std::optional<QStringList> tracked;
    for (CheckOutcome &outcome : outcomes) {
        if (!rules.rulesFor(outcome.group).priceCut ||
            (outcome.status != CheckStatus::Found && outcome.status != CheckStatus::NotFound))
            continue;
        if (!tracked) {
            const auto shops = store.checkList().trackedShops();
            tracked = shops ? QStringList(shops->begin(), shops->end()) : QStringList();
        }
        const Check check(Keyword(outcome.keyword), Seller(outcome.seller), ModeOf(outcome.popular));
        // The comparable search before is among the last few: a run of failures longer than this tells of
        // no price either way.
        constexpr int kLookBack = 20;
        const auto searches = store.series().watchedRows(check, *tracked, kLookBack);
        if (!searches)
            continue;
        for (const PriceMove &move : PriceMovesAtLast(*searches))
            if (move.who != outcome.seller)
                outcome.prices << PriceChange{move.who, move.beforeFen, move.afterFen};
    }
}

} // namespace

std::optional<CheckOutcome> OutcomeOf(const ListedCheck &listed, const CheckResult &result) {
    CheckOutcome outcome;
    outcome.keyword = listed.check.keyword();
    outcome.seller = listed.check.seller();
    if (listed.check.isItem())
        outcome.title = result.bestTitle;
    outcome.popular = listed.check.popular();
    outcome.phone = listed.check.onPhone();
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
    case CheckStatus::SignedOut:
    case CheckStatus::Blocked:
    case CheckStatus::LayoutChanged:
        outcome.status = result.status();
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
    // Pairs the two lists by position and ends with the shorter one: 5 checks with 3 results give
    // at most 3 outcomes. Stopped checks are dropped, so an outcome's index need not be that of
    // its check.
    for (std::size_t i = 0; i < results.size() && i < checks.size(); ++i)
        if (auto outcome = OutcomeOf(checks[i], results[i]))
            outcomes << *outcome;
    return outcomes;
}

// Evaluates the rules once for the whole run and then splits the digest among the channels. Making
// a plan already changes the outbox: kept items are trimmed for each channel, and the parts of
// channels that cannot be sent to are put there. Calling it twice for one run would therefore hold
// those parts twice. Only unreadable rules or channels make the whole plan fail.
Result<AlertPlan> PlanAlerts(RankStore &store, const SecretStore &secrets, const QString &stateFolder,
                             const QList<CheckOutcome> &ranOutcomes, const QDateTime &runTime,
                             const QString &notice) {
    AlertPlan plan;
    const auto rules = ReadAlertRules(store, &plan.warnings);
    if (!rules)
        return rules.failure();
    // A copy, because the next two steps write rivals and prices into the outcomes. Both have to
    // run before Evaluate, so that the rules see those fields.
    QList<CheckOutcome> outcomes = ranOutcomes;
    addRivals(store, outcomes, *rules);
    addPrices(store, outcomes, *rules);
    const auto channels = ReadChannels(store);
    if (!channels)
        return channels.failure();
    plan.noChannels = channels->isEmpty();
    std::optional<Digest> digest = Evaluate(outcomes, *rules, runTime);
    // The notice only goes along with a digest that exists; by itself it raises no alert.
    if (digest)
        digest->notice = notice;
    plan.items = digest ? int(digest->items.size()) : 0;

    // One send for the channels that hear of the same checks, in the order the first of them was added.
    QList<ChannelSetting> audiences;
    // With channels A (group x), B (group y) and C (group x), the audiences are those of A and B.
    // The loop below then gathers A and C into one send and B into another.
    for (const ChannelSetting &setting : *channels) {
        const bool known = std::any_of(audiences.begin(), audiences.end(), [&](const ChannelSetting &a) {
            return a.group == setting.group && a.sellers == setting.sellers;
        });
        if (!known)
            audiences << setting;
    }
    for (const ChannelSetting &audience : audiences) {
        AlertSend send;
        send.digest = partFor(digest, audience);
        for (const ChannelSetting &setting : *channels) {
            if (setting.group != audience.group || setting.sellers != audience.sellers)
                continue;
            // What a channel kept goes out only to the checks it hears of now: never one client's ranks in
            // another client's group.
            (void)Outbox(stateFolder).keepOnly(setting.channel.id, [&setting](const DigestItem &item) {
                return setting.hears(item.check.group, item.check.seller);
            });
            // The desktop has no address to look up, so it skips both the secrets and the
            // empty-address test below, which would otherwise report it as unsent.
            if (setting.channel.kind == ChannelKind::Desktop) {
                send.channels << setting.channel;
                continue;
            }
            Result<Channel> ready = WithChannelSecrets(secrets, setting.channel);
            // The secrets can be read without trouble and still yield an empty address. Both cases
            // put the channel's part into the outbox, and one bad channel does not hold up the
            // others of its audience.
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
        // A send is planned even when it has no digest, so that what was kept for its channels can
        // go out. An audience whose channels all ended in `unsent` gets no send.
        if (!send.channels.isEmpty())
            plan.sends << send;
    }
    return plan;
}

// Goes the same way as PlanAlerts up to Evaluate, but reads no kept channels and no secrets. Its
// one send carries the digest unfiltered to a channel made up here.
Result<AlertPlan> PlanDesktopAlert(RankStore &store, const QList<CheckOutcome> &ranOutcomes,
                                   const QDateTime &runTime) {
    AlertPlan plan;
    const auto rules = ReadAlertRules(store, &plan.warnings);
    if (!rules)
        return rules.failure();
    QList<CheckOutcome> outcomes = ranOutcomes;
    addRivals(store, outcomes, *rules);
    addPrices(store, outcomes, *rules);
    AlertSend send;
    send.digest = Evaluate(outcomes, *rules, runTime);
    plan.items = send.digest ? int(send.digest->items.size()) : 0;
    Channel desktop;
    desktop.id = u"desktop"_s;
    desktop.label = QCoreApplication::translate("RunAlerts", "desktop");
    desktop.kind = ChannelKind::Desktop;
    send.channels << desktop;
    // Added whether or not a rule fired, so a plan made here has one send in either case; `items`
    // tells if there is news.
    plan.sends << send;
    return plan;
}

SendSettings AlertSendSettings(Keeping &keeping) {
    SendSettings settings;
    // Settings that cannot be read leave the defaults of SendSettings in place, and the failure is
    // not passed on.
    if (const Result<Settings> &read = keeping.settings(); read)
        settings.caFile = read->alertsCa;
    return settings;
}

AlertDispatcher &RunAlerts::dispatcher() {
    // Settings given in the options stay as they were at construction. Otherwise they are read
    // anew at each call, which in runEnded means once per delivery.
    if (!m_options.send)
        m_dispatcher->setSettings(AlertSendSettings(m_keeping));
    return *m_dispatcher;
}

RunAlerts::RunAlerts(Keeping &keeping, RunAlertsOptions options, QObject *parent)
    : QObject(parent), m_keeping(keeping), m_options(std::move(options)) {
    const QString folder = m_keeping.files().folder;
    const SendSettings send = m_options.send ? *m_options.send : AlertSendSettings(m_keeping);
    m_dispatcher = std::make_unique<AlertDispatcher>(folder, send, m_options.busAddress);
    // Stays empty when the options bring no store; secrets() then opens one at its first use, over
    // the dispatcher's bus. The dispatcher therefore has to exist before secrets() is called.
    m_secrets = m_options.secrets;
    connect(m_dispatcher.get(), &AlertDispatcher::reported, this, [this](const DeliveryReport &report) {
        if (report.outcome == DeliveryReport::Outcome::Sent)
            emit sent(report.line);
    });
    connect(m_dispatcher.get(), &AlertDispatcher::notSent, this, &RunAlerts::notSent);
    connect(m_dispatcher.get(), &AlertDispatcher::finished, this, [this] {
        // Counts on the dispatcher to emit finished once per delivery, in the order of the runs.
        // With m_deliveries at [2, 1], the first signal leaves [1, 1], the second ends the older
        // run and leaves [1], and the third ends the other.
        if (!m_deliveries.isEmpty() && --m_deliveries.front() == 0) {
            // The entry goes before oneEnded emits finished(), so a slot that starts another run
            // at once finds the finished run already off the list.
            m_deliveries.removeFirst();
            oneEnded();
        }
    });
    connect(m_dispatcher.get(), &AlertDispatcher::clicked, this, &RunAlerts::notificationClicked);
}

RunAlerts::~RunAlerts() = default;

SecretStore &RunAlerts::secrets() {
    if (!m_secrets)
        m_secrets = SecretStore::Open(m_keeping.files().folder, m_dispatcher->bus());
    return *m_secrets;
}

void RunAlerts::stop() {
    m_dispatcher->stop();
}

// After the test for None, each path leads to one oneEnded: through `cannot`, directly when there
// is nothing to send, or by the dispatcher's signal after the last delivery. A new early return
// has to keep to this, or sending() never comes back to 0.
void RunAlerts::runEnded(const std::vector<ListedCheck> &checks, const std::vector<CheckResult> &results,
                         const QDateTime &runTime, AlertTarget target, bool tellNoChannel,
                         const QString &notice) {
    if (target == AlertTarget::None)
        return;
    ++m_sending;
    const auto cannot = [this](const QString &why) {
        emit notSent(QCoreApplication::translate("RunAlerts", "No alerts were sent: %1").arg(why));
        oneEnded();
    };
    // A desktop that cannot be reached is said at once, whatever the run has to tell.
    if (target == AlertTarget::Desktop)
        if (const auto why = DesktopNotifier(m_dispatcher->bus()).unreachable())
            return cannot(*why);
    RankStore *store = m_keeping.store();
    if (!store)
        return cannot(m_keeping.storeProblem());
    const QList<CheckOutcome> outcomes = OutcomesOf(checks, results);
    // secrets() is called on the channels branch alone, so a desktop alert does not open the
    // secret store.
    const Result<AlertPlan> plan =
        target == AlertTarget::Desktop
            ? PlanDesktopAlert(*store, outcomes, runTime)
            : PlanAlerts(*store, secrets(), m_keeping.files().folder, outcomes, runTime, notice);
    if (!plan)
        return cannot(plan.reason());
    for (const QString &warning : plan->warnings)
        emit notSent(warning);
    // Without tellNoChannel the run goes on with an empty plan and ends at the empty `sends`
    // below, with no word about channels.
    if (plan->noChannels && tellNoChannel)
        return cannot(QCoreApplication::translate(
            "RunAlerts",
            "no alert channel is set up; add one with shoprank-cli alerts channels add, or in the "
            "window's 提醒设置"));
    for (const DeliveryReport &report : plan->unsent)
        emit notSent(report.line);
    // The dispatcher works in order: the deliveries of one run end before those of the next begin.
    if (plan->sends.isEmpty()) {
        oneEnded();
        return;
    }
    // The count has to be in place before the first deliver. A finished signal that came earlier
    // would find no entry, or count down that of another run.
    m_deliveries << int(plan->sends.size());
    for (const AlertSend &send : plan->sends)
        dispatcher().deliver(send.channels, send.digest);
}

void RunAlerts::oneEnded() {
    // Lowered before the signal, so a slot that asks sending() no longer counts the run that just
    // ended.
    --m_sending;
    emit finished();
}

} // namespace shoprank
