// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "notify/AlertRules.h"
#include "notify/Channel.h"
#include "notify/ChannelSender.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <atomic>
#include <optional>

namespace shoprank {

class DesktopNotifier;

// What became of a digest on one channel.
struct DeliveryReport {
    enum class Outcome {
        Sent,
        Kept, // not sent (failure, rate limit, stopped): kept and sent with the next digest
    };
    QString label;
    Outcome outcome = Outcome::Sent;
    int items = 0; // items sent, or kept
    QString line;  // one line for a person, naming the channel by its label
};

// The line for a message not sent for `reason`: kept for the next digest (`held`), or lost with why;
// `mayRepeat` when it went out without an answer and may have arrived.
QString NotSentLine(const QString &reason, const Done &held, bool mayRepeat = false);

// Sends a run's digest to every channel, each message with what an earlier failed send kept for that
// channel; with no digest, sends only what was kept. A channel that fails gets one report line and
// keeps the message in `stateFolder` for the next time. Nothing to send on a channel: no report.
//
// Bounded in time: per channel at most SendSettings::maxRateWait, then (retries + 1) attempts of
// totalTimeout with their pauses between. `desktop` shows desktop channels (one is made on the session
// bus when none is given). `cancel` keeps whatever is not yet sent instead of sending it.
QList<DeliveryReport> DeliverDigest(const QList<Channel> &channels, const std::optional<Digest> &digest,
                                    const QString &stateFolder, const SendSettings &settings,
                                    DesktopNotifier *desktop = nullptr,
                                    const std::atomic<bool> *cancel = nullptr);

// 试发送: a short test message to the channel. Its answer in words: that it was taken, or why not
// (with the robot's own errcode and errmsg). It counts against the channel's rate limit.
Result<QString> SendTestMessage(const Channel &channel, const QString &stateFolder,
                                const SendSettings &settings, DesktopNotifier *desktop = nullptr);

} // namespace shoprank

Q_DECLARE_METATYPE(shoprank::DeliveryReport)
