// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "notify/Channel.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>

namespace shoprank {

struct SendSettings {
    std::chrono::milliseconds connectTimeout{4'000};
    std::chrono::milliseconds totalTimeout{8'000}; // one attempt, answer included
    int retries = 2;                               // after passing failures only
    std::chrono::milliseconds retryPause{1'000};   // before the first retry; doubled before the next
    QString caFile;                                // certificates to trust; empty: the system's
    // At most this many messages to one channel in any rateWindow, counted across processes.
    int perMinute = 20;
    std::chrono::milliseconds rateWindow{60'000};
    // How long a message may wait for the rate limit before it is kept for the next digest instead.
    std::chrono::milliseconds maxRateWait{10'000};
    std::chrono::milliseconds desktopTimeout{3'000};
};

// Sends one UTF-8 JSON body to a DingTalk or WeCom robot or a webhook over HTTPS, with the certificate
// checked, retrying passing failures (no connection, reset, timeout, HTTP 5xx and 429) twice — but never a
// message that went out whole and got no answer, which the robot may have taken: `mayHaveArrived` then says
// so. A redirect is followed only within the address's own host over https; one to another host or scheme
// is the channel's answer. A robot's answer with a non-zero errcode is a failure in words. The reason names
// the channel by its label and never holds its address or secret. `cancel`, when set, ends the attempt
// early as a failure.
Done PostToChannel(const Channel &channel, const QByteArray &body, const SendSettings &settings,
                   const std::atomic<bool> *cancel = nullptr, bool *mayHaveArrived = nullptr);

// What a robot answered: done when it took the message, else its reason in words (may hold secrets until
// WithoutSecrets).
Done ReadRobotAnswer(const QByteArray &answer);

// The body of the short message 试发送 sends to an HTTPS channel.
QByteArray TestMessageBody(const Channel &channel);

// DingTalk's "加签": URL-encode(Base64(HmacSHA256(key = secret, message = timestamp + "\n" + secret))).
QString DingTalkSignature(qint64 timestampMs, const QString &secret);
// The robot address with "&timestamp=…&sign=…" added.
QString SignedAddress(const QString &address, const QString &secret, qint64 timestampMs);

// A robot's non-zero errcode in words: the common ones plainly, each with the robot's own errmsg.
QString RobotErrorText(int errcode, const QString &errmsg);
// What people call a channel: "DingTalk robot “运营群”".
QString ChannelName(const Channel &channel);

// `text` with the channel's address, its token, its query and its signing secret cut out: for every
// text that may have seen them (curl's errors, a server's answer).
QString WithoutSecrets(const QString &text, const Channel &channel);

} // namespace shoprank
