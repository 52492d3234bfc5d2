// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/AlertDelivery.h"

#include "notify/DesktopNotifier.h"
#include "notify/Digest.h"
#include "notify/Outbox.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

QByteArray bodyFor(const Channel &channel, const Digest &digest) {
    // Lasts until the function returns, so the body is written in the channel's language while the
    // report lines made by the caller are not.
    const SpeakingIn speaking(channel.language);
    switch (channel.kind) {
    case ChannelKind::DingTalk:
        return DingTalkMessage(digest);
    case ChannelKind::WeCom:
        return WeComMessage(digest);
    case ChannelKind::Webhook:
    // deliverOne sends desktop channels through showOnDesktop, so it does not come here with one.
    case ChannelKind::Desktop:
        break;
    }
    return WebhookMessage(digest);
}

Done showOnDesktop(DesktopNotifier &desktop, const Channel &channel, const Digest &digest,
                   const SendSettings &settings) {
    // The lambda limits the channel's language to the notification's text; the failure below is
    // worded after it has ended.
    const DesktopText text = [&] {
        const SpeakingIn speaking(channel.language);
        return DesktopMessage(digest);
    }();
    auto shown = desktop.show(text.summary, text.body, settings.desktopTimeout);
    if (!shown)
        return Fail(
            QCoreApplication::translate("AlertDelivery", "%1: %2").arg(ChannelName(channel), shown.reason()));
    return {};
}

// A rate limit on robots only: the desktop takes what it is given.
std::optional<QString> rateLimited(Outbox &outbox, const Channel &channel, const SendSettings &settings) {
    if (channel.kind == ChannelKind::Desktop)
        return std::nullopt;
    // An outer failure means the limit's state was not available, an empty inner value that the
    // message may go now, and a duration that the channel is full for that long.
    auto wait = outbox.reserve(channel.id, settings.perMinute, settings.rateWindow, settings.maxRateWait);
    // Without its state file the limit cannot be kept; sending is still better than losing the message.
    if (!wait || !*wait)
        return std::nullopt;
    // The wait is cut to whole seconds and one is added, so that the stated time is not too short:
    // 2500 ms reads as 3 s, and so does 2000 ms.
    return QCoreApplication::translate("AlertDelivery",
                                       "%1 was sent %2 messages within %3 s, the most it takes (the next "
                                       "place is free in %4 s)")
        .arg(ChannelName(channel), QString::number(settings.perMinute),
             QString::number(settings.rateWindow.count() / 1000),
             QString::number((**wait).count() / 1000 + 1));
}

// Joins the new digest with what the channel still holds, tries to send the result once through
// the channel's kind, then either releases the held items or holds the joined message. The caller
// makes sure that at least one of the two exists.
DeliveryReport deliverOne(const Channel &channel, const std::optional<Digest> &digest, Outbox &outbox,
                          const SendSettings &settings, const std::function<DesktopNotifier &()> &desktop,
                          const std::atomic<bool> *cancel) {
    DeliveryReport report;
    report.label = channel.label;
    // If the held items cannot be read, the new digest still goes out, without them.
    auto kept = outbox.held(channel.id);
    const bool hadKept = kept && *kept;
    Digest message;
    if (digest) {
        // A copy, because the same digest goes to the other channels too, and each adds only its
        // own held items.
        message = *digest;
        if (hadKept)
            message.carry(**kept);
    } else if (hadKept) {
        message = **kept;
    }
    report.items = static_cast<int>(message.items.size());

    Done sent;
    // Only PostToChannel can set this. A message that was stopped, rate limited or refused by the
    // desktop is known not to have gone out this time.
    bool mayHaveArrived = false;
    // Tested before the rate limit, so a stopped message does not use up one of the channel's
    // places. The notifier is asked for only in the desktop branch, which keeps it from being made
    // without need.
    if (cancel && cancel->load())
        sent = Fail(QCoreApplication::translate("AlertDelivery", "%1: sending was stopped")
                        .arg(ChannelName(channel)));
    else if (auto limited = rateLimited(outbox, channel, settings))
        sent = Fail(*limited);
    else if (channel.kind == ChannelKind::Desktop)
        sent = showOnDesktop(desktop(), channel, message, settings);
    else
        sent = PostToChannel(channel, bodyFor(channel, message), settings, cancel, &mayHaveArrived);

    if (sent) {
        // Released only after the send succeeded; until then the held copy remains, so a program
        // ended midway does not lose it.
        if (hadKept)
            (void)outbox.release(channel.id, message); // at worst the kept items come again next time
        report.outcome = DeliveryReport::Outcome::Sent;
        report.line =
            QCoreApplication::translate("AlertDelivery", "Sent to %1 (%n item(s)).", nullptr, report.items)
                .arg(ChannelName(channel));
        return report;
    }
    report.outcome = DeliveryReport::Outcome::Kept;
    // Kept to go out again; when it may have arrived already, the next message says so beside its lines.
    if (mayHaveArrived)
        for (DigestItem &item : message.items)
            item.mayRepeat = true;
    // Hands over the joined message, earlier held items included, not just the new digest.
    const Done held = outbox.hold(channel.id, message);
    report.line = NotSentLine(sent.reason(), held, mayHaveArrived);
    return report;
}

} // namespace

QString NotSentLine(const QString &reason, const Done &held, bool mayRepeat) {
    // A reason is a sentence of its own words; the line puts its own stop after it.
    QString why = reason;
    // Both the Latin and the Chinese full stop are removed, however many there are: "no answer.."
    // becomes "no answer", so the line does not end up with two stops.
    while (why.endsWith(u'.') || why.endsWith(u'。'))
        why.chop(1);
    // Tested before mayRepeat, because a promise to repeat the message would be untrue when it
    // could not be held.
    if (!held)
        return QCoreApplication::translate("AlertDelivery", "Not sent: %1. It could not be kept either: %2")
            .arg(why, held.reason());
    return (mayRepeat
                ? QCoreApplication::translate("AlertDelivery",
                                              "Not sure it was sent: %1. Kept for the next digest, which "
                                              "says it may repeat.")
                : QCoreApplication::translate("AlertDelivery", "Not sent: %1. Kept for the next digest."))
        .arg(why);
}

QList<DeliveryReport> DeliverDigest(const QList<Channel> &channels, const std::optional<Digest> &digest,
                                    const QString &stateFolder, const SendSettings &settings,
                                    DesktopNotifier *desktop, const std::atomic<bool> *cancel) {
    Outbox outbox(stateFolder);
    std::unique_ptr<DesktopNotifier> ownDesktop;
    // Uses the caller's notifier, or makes one for the first desktop channel and shares it with
    // later ones. The owned one lives until this function returns.
    const auto desktopNotifier = [&]() -> DesktopNotifier & {
        if (desktop)
            return *desktop;
        if (!ownDesktop)
            ownDesktop = std::make_unique<DesktopNotifier>();
        return *ownDesktop;
    };
    QList<DeliveryReport> reports;
    for (const Channel &channel : channels) {
        // Without a new digest, a channel whose held items are absent or unreadable is skipped and
        // gets no report. With a digest, each channel gets one report, in the order of the list.
        if (!digest) {
            auto kept = outbox.held(channel.id);
            if (!kept || !*kept)
                continue;
        }
        reports << deliverOne(channel, digest, outbox, settings, desktopNotifier, cancel);
    }
    return reports;
}

Result<QString> SendTestMessage(const Channel &channel, const QString &stateFolder,
                                const SendSettings &settings, DesktopNotifier *desktop) {
    // A desktop test returns from this block, so it neither opens the outbox nor counts against a
    // rate limit.
    if (channel.kind == ChannelKind::Desktop) {
        std::unique_ptr<DesktopNotifier> own;
        if (!desktop) {
            own = std::make_unique<DesktopNotifier>();
            desktop = own.get();
        }
        auto shown = desktop->show(
            QCoreApplication::translate("AlertDelivery", "ShopRank: test notification"),
            QCoreApplication::translate("AlertDelivery", "Alerts about rank changes will appear like this."),
            settings.desktopTimeout);
        if (!shown)
            return shown.failure();
        return QCoreApplication::translate("AlertDelivery", "The desktop showed the test notification.");
    }
    Outbox outbox(stateFolder);
    // A test message refused here is not held for later, and held items are not sent along with a
    // test.
    if (auto limited = rateLimited(outbox, channel, settings))
        return Fail(*limited);
    if (Done sent = PostToChannel(channel, TestMessageBody(channel), settings); !sent)
        return sent.failure();
    return QCoreApplication::translate("AlertDelivery", "%1 took the test message.")
        .arg(ChannelName(channel));
}

} // namespace shoprank
