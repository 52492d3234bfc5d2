// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "core/AlertSettings.h"
#include "core/CheckResult.h"
#include "notify/AlertDelivery.h"
#include "notify/AlertRules.h"
#include "notify/ChannelSender.h"
#include "notify/SecretStore.h"
#include "store/Overview.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace shoprank {

class AlertDispatcher;
class Keeping;
class RankStore;

// A check of a run as the alerts see it; nothing for a check stopped before its end, which tells nothing.
std::optional<CheckOutcome> OutcomeOf(const ListedCheck &listed, const CheckResult &result);
// The outcomes of a run: results[i] is how checks[i] went.
QList<CheckOutcome> OutcomesOf(const std::vector<ListedCheck> &checks,
                               const std::vector<CheckResult> &results);

// Channels that get the same part of a run's digest.
struct AlertSend {
    QList<Channel> channels;      // with their secrets
    std::optional<Digest> digest; // none: the run has nothing for them; only what was kept is sent
};

// What a run sends where. Made on the program's main thread, where the keyring may be asked; sent from
// anywhere.
struct AlertPlan {
    QList<AlertSend> sends;
    // Channels that cannot be sent to at all (their address cannot be read): their part is kept already.
    QList<DeliveryReport> unsent;
    int items = 0;           // of the run's digest; 0: no rule fired
    bool noChannels = false; // none is set up
    QStringList warnings;    // kept rules that could not be used and were replaced by their defaults
};

// The run's outcomes against the kept rules, for each kept channel the checks of its group.
Result<AlertPlan> PlanAlerts(RankStore &store, const SecretStore &secrets, const QString &stateFolder,
                             const QList<CheckOutcome> &outcomes,
                             const QDateTime &runTime = QDateTime::currentDateTime(),
                             const QString &notice = {});
// The same for the desktop's notifications alone, whatever channels are kept.
Result<AlertPlan> PlanDesktopAlert(RankStore &store, const QList<CheckOutcome> &outcomes,
                                   const QDateTime &runTime = QDateTime::currentDateTime());

// How alerts are sent from this data folder: shoprank.conf's certificates for the robots, when it names any.
SendSettings AlertSendSettings(Keeping &keeping);

struct RunAlertsOptions {
    std::optional<SendSettings> send; // none: AlertSendSettings()
    // The desktop's session bus (its notifications and keyring) by address; an empty one: none at all;
    // none: the session bus of the environment.
    std::optional<QString> busAddress;
    std::optional<SecretStore> secrets; // none: the keyring when there is one, and the data folder's file
};

// Where a run's alerts go.
enum class AlertTarget {
    None,
    Channels, // the channels kept, by the rules kept
    Desktop,  // a desktop notification only, by the rules kept
};

// The alerts of every run of a list of checks, whoever started it: the rules evaluated once against the
// comparable searches before, one digest handed to notify/ per channel, sent in the background by the
// dispatcher (nobody waits for a robot), what could not be sent told once and kept in the data folder for
// the next digest. Made by the list run at its first end.
class RunAlerts : public QObject {
    Q_OBJECT
public:
    explicit RunAlerts(Keeping &keeping, RunAlertsOptions options = {}, QObject *parent = nullptr);
    ~RunAlerts() override;

    // Evaluates and sends the alerts of a run that has ended. `tellNoChannel`: say so when no channel is
    // set up (someone asked for the alerts) rather than send nothing in silence.
    void runEnded(const std::vector<ListedCheck> &checks, const std::vector<CheckResult> &results,
                  const QDateTime &runTime, AlertTarget target, bool tellNoChannel = false,
                  const QString &notice = {});
    // Ends the sending under way: what is not sent yet is kept for the next digest.
    void stop();

    // The dispatcher, with shoprank.conf's settings as they are now (a certificate added meanwhile).
    AlertDispatcher &dispatcher();
    // Where the channels' addresses and signing secrets are kept.
    SecretStore &secrets();
    // Runs whose sending has not ended yet.
    int sending() const { return m_sending; }

signals:
    void sent(const QString &line);
    // Once per channel a run's digest could not be sent to, naming it and why; it waits for the next run.
    // Also a kept rule that could not be used, and why no alert was sent at all.
    void notSent(const QString &line);
    // A run's alerts are all sent or kept (also when there was nothing to send).
    void finished();
    // The seller clicked one of the desktop notifications.
    void notificationClicked();

private:
    void oneEnded();

    Keeping &m_keeping;
    RunAlertsOptions m_options;
    std::unique_ptr<AlertDispatcher> m_dispatcher;
    std::optional<SecretStore> m_secrets;
    int m_sending = 0;
    QList<int> m_deliveries; // of each run still sending, its deliveries not finished yet
};

} // namespace shoprank
