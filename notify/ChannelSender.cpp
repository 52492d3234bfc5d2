// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/ChannelSender.h"

#include "notify/Digest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <QUrlQuery>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Posts a message body to a robot or webhook over HTTPS and turns a failure into one line for a
// person. PostToChannel checks the address, signs it for DingTalk where a secret is set, and
// repeats attempt(), which makes one libcurl transfer, as the returned Attempt tells it to: follow
// a redirect, try again or give up. For a webhook an HTTP 2xx is success, while a robot's JSON
// answer is read as well. Failure words may quote the address until the `failed` lambda passes
// them through WithoutSecrets, so every new error path must leave through it. The cancel flag is
// looked at during transfers and pauses and before each try.
constexpr qsizetype MaxAnswerBytes = qsizetype{64} * 1024;

void initCurlOnce() {
    static std::once_flag once;
    // libcurl needs its global setup before any transfer, and call_once makes threads that arrive
    // together wait for the one that runs it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    QByteArray answer;
    // Belongs to the caller and must outlive the transfer; null means that nothing can stop it.
    const std::atomic<bool> *cancel = nullptr;
    curl_off_t uploaded = 0; // bytes of the message sent so far
};

size_t onAnswer(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const size_t length = size * count;
    // The rest of an overlong answer is read and dropped: only its start is ever shown.
    const qsizetype room = MaxAnswerBytes - t->answer.size();
    // With 65000 bytes held, room is 536, so a piece of 1000 bytes adds its first 536 and later
    // pieces add nothing.
    if (room > 0)
        t->answer.append(data, std::min(static_cast<qsizetype>(length), room));
    // The full length is returned even when bytes were dropped: a smaller number would make curl
    // end the transfer with a write error.
    return length;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
    auto *t = static_cast<Transfer *>(user);
    // Keeps the highest count seen, so a smaller one reported later does not hide that the message
    // went out.
    t->uploaded = std::max(t->uploaded, ulnow);
    // A value other than 0 makes curl stop with CURLE_ABORTED_BY_CALLBACK, which attempt() reports
    // as a stop and not as a network failure.
    return t->cancel && t->cancel->load() ? 1 : 0;
}

// How one attempt ended.
struct Attempt {
    // An attempt that is not ok holds either words or a redirect, and PostToChannel settles the
    // redirect before it reads the words.
    bool ok = false;
    bool passing = false; // worth another try
    QString words;        // why not, for a person; may still hold secrets until WithoutSecrets
    // The whole message went out and no answer came: the robot may have taken it. Trying again within the
    // run could post it twice.
    bool mayHaveArrived = false;
    QString redirect; // a redirect within the channel's own host, to be posted to instead
};

Attempt succeeded() {
    Attempt a;
    a.ok = true;
    return a;
}

Attempt refused(bool passing, QString words) {
    Attempt a;
    a.passing = passing;
    a.words = std::move(words);
    return a;
}

bool passingCurlError(CURLcode code) {
    // The listed codes come from a state of the network that may pass. Others, such as a
    // certificate that is refused, would come out the same on the next try.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    // Only timeouts before the whole message was out get this far; attempt() handles the later
    // ones itself, because repeating those could post twice.
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR: // a reset during the handshake; a bad certificate is another code
        return true;
    default:
        return false;
    }
}

// What a server said, as one short line for a message: its first line with words in it, blanks run
// together, cut at a length a message can hold.
QString answerExcerpt(const QByteArray &answer) {
    constexpr qsizetype kLongest = 120;
    // Only the first 4096 bytes are searched. When no line there has words the result is empty,
    // and a caller must word its message without it.
    const QStringList lines = QString::fromUtf8(answer.left(4096)).split(u'\n');
    for (const QString &line : lines) {
        const QString words = CleanText(line).simplified();
        if (!words.isEmpty())
            return words.size() > kLongest ? words.left(kLongest) + u"…"_s : words;
    }
    return {};
}

Attempt readRobotAnswer(const QByteArray &answer) {
    const Done read = ReadRobotAnswer(answer);
    // A robot's refusal is not worth another try here, not even one for too many messages.
    return read ? succeeded() : refused(false, read.failure().reason());
}

Attempt attempt(const Channel &channel, const QByteArray &url, const QByteArray &body,
                const SendSettings &settings, const std::atomic<bool> *cancel) {
    CURL *easy = curl_easy_init();
    if (!easy)
        return refused(false,
                       QCoreApplication::translate("ChannelSender", "libcurl could not start a transfer"));
    Transfer t;
    t.cancel = cancel;
    // Starts empty so that error[0] shows below whether curl wrote a text of its own; otherwise
    // the general text for the code is used.
    char error[CURL_ERROR_SIZE] = {};
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json; charset=utf-8");
    headers = curl_slist_append(headers, "Accept: application/json");
    // A header name without a value removes the header. Curl may otherwise add "Expect:
    // 100-continue" to a larger post and hold the body back until the server agrees.
    headers = curl_slist_append(headers, "Expect:");
    const QByteArray caFile = settings.caFile.toLocal8Bit();

    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    // Curl itself refuses other protocols, a second guard behind the scheme checks in
    // PostToChannel.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are followed by hand: only within the channel's own host, over https (PostToChannel).
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host; VERIFYPEER alone checks only who
    // issued it.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The file takes the place of curl's default certificate bundle, which stays in use when no
    // file is named.
    if (!caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // Curl keeps only the pointer, so the body must stay alive and unchanged until
    // curl_easy_perform returns. The size is given apart, as the body is not measured by its end.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "ShopRank");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    // This limit covers the whole transfer, the time to connect included.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeout.count()));
    // Keeps curl from using signals for its timeouts, which is not safe in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onAnswer);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    // Curl calls onProgress only with this set to 0. Without it a stop would go unnoticed and
    // `uploaded` would stay 0.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    // Stays 0 when no HTTP answer came.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char *location = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
    // The text belongs to the handle and is freed by the cleanup below, so it is copied first.
    // Curl gives the full address even when the server sent a relative one.
    const QString redirect = location ? QString::fromUtf8(location) : QString();
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    // Compares bytes of the body alone; a message cut off halfway stays below its size and may be
    // tried again.
    const bool delivered = t.uploaded >= curl_off_t(body.size());

    if (code != CURLE_OK) {
        const QString curlText =
            error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(code));
        if (code == CURLE_ABORTED_BY_CALLBACK)
            return refused(false, QCoreApplication::translate("ChannelSender", "sending was stopped"));
        // Waited out after the whole message went out: the robot may well have taken it and be slow to
        // say so. (A connection closed at once is another matter: tried again.)
        if (delivered && code == CURLE_OPERATION_TIMEDOUT) {
            Attempt unanswered = refused(
                false, QCoreApplication::translate(
                           "ChannelSender", "the message went out but no answer came (%1); it may have "
                                            "arrived, so it is not sent again now")
                           .arg(curlText));
            // PostToChannel passes this on, so its caller can mark the message as one that may
            // repeat.
            unanswered.mayHaveArrived = true;
            return unanswered;
        }
        // A certificate that is not trusted is said as what a person can do about it; curl's words follow.
        if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE ||
            code == CURLE_SSL_CERTPROBLEM)
            return refused(false,
                           QCoreApplication::translate(
                               "ChannelSender",
                               "its certificate is not one this computer trusts: when the robot or "
                               "webhook is your company's own, name its certificate with alerts_ca= in "
                               "shoprank.conf (%1)")
                               .arg(curlText));
        return refused(
            passingCurlError(code),
            QCoreApplication::translate("ChannelSender", "could not be reached: %1").arg(curlText));
    }
    // A 3xx without an address to go to falls through and is refused by its status below.
    if (status >= 300 && status < 400 && !redirect.isEmpty()) {
        Attempt moved;
        moved.redirect = redirect;
        return moved;
    }
    if (status < 200 || status >= 300) {
        const QString answer = answerExcerpt(t.answer);
        const QString words =
            answer.isEmpty() ? QCoreApplication::translate("ChannelSender", "it answered HTTP %1").arg(status)
                             : QCoreApplication::translate("ChannelSender", "it answered HTTP %1: %2")
                                   .arg(status)
                                   .arg(answer);
        // A fault on the server's side or a 429 may pass, so 503 is tried again; a 404 ends the
        // tries at once.
        return refused(status >= 500 || status == 429, words);
    }
    // What a webhook writes back is not read. A robot can refuse a message under HTTP 200, so its
    // answer decides.
    if (channel.kind == ChannelKind::Webhook)
        return succeeded();
    return readRobotAnswer(t.answer);
}

// Waits out a pause between attempts, or less when sending is stopped.
void pause(std::chrono::milliseconds length, const std::atomic<bool> *cancel) {
    // Slept in slices of at most 50 ms so that a stop is noticed soon. The steady clock keeps a
    // change of the computer's time from stretching the pause.
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end && !(cancel && cancel->load()))
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(50), end - std::chrono::steady_clock::now()));
}

} // namespace

QString ChannelName(const Channel &channel) {
    QString label = CleanText(channel.label);
    // There is no default case, so a compiler can warn when a new kind lacks a name.
    switch (channel.kind) {
    case ChannelKind::DingTalk:
        return QCoreApplication::translate("ChannelSender", "DingTalk robot “%1”").arg(label);
    case ChannelKind::WeCom:
        return QCoreApplication::translate("ChannelSender", "WeCom robot “%1”").arg(label);
    case ChannelKind::Webhook:
        return QCoreApplication::translate("ChannelSender", "webhook “%1”").arg(label);
    case ChannelKind::Desktop:
        return QCoreApplication::translate("ChannelSender", "desktop notification “%1”").arg(label);
    }
    return label;
}

QString DingTalkSignature(qint64 timestampMs, const QString &secret) {
    const QByteArray key = secret.toUtf8();
    // DingTalk signs the timestamp, a newline and the secret, with the same secret as the HMAC
    // key. The timestamp must be the one sent in the address, or the signature does not match.
    const QByteArray message = QByteArray::number(timestampMs) + '\n' + key;
    const QByteArray mac = QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
    // Base64 can hold +, / and =, and a + left as it is in a query may be read as a space.
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(mac.toBase64())));
}

QString SignedAddress(const QString &address, const QString &secret, qint64 timestampMs) {
    // A robot's address usually carries its token after a ? already, so the new fields join with
    // &; a second ? would become part of the token.
    const QChar joint = address.contains(u'?') ? u'&' : u'?';
    return address + joint + u"timestamp="_s + QString::number(timestampMs) + u"&sign="_s +
           DingTalkSignature(timestampMs, secret);
}

QString RobotErrorText(int errcode, const QString &errmsg) {
    QString plain;
    // The cases only add a plain explanation; a code not listed is told in the robot's own words.
    switch (errcode) {
    case 310000:
        plain = QCoreApplication::translate(
            "ChannelSender",
            "the robot's security settings refused the message (keyword, signature or IP address)");
        break;
    case 300001:
    case 300005:
    case 40014:
    case 93000:
        plain = QCoreApplication::translate("ChannelSender",
                                            "the robot's address is not valid (its token was not accepted)");
        break;
    case 45009:
    case 130101:
    case 410100:
        plain = QCoreApplication::translate("ChannelSender",
                                            "too many messages: the robot takes at most 20 a minute");
        break;
    default:
        break;
    }
    // The robot's text is filled in last, so a "%1" inside it is not taken for a placeholder.
    const QString own = u"errcode %1: %2"_s.arg(errcode).arg(CleanText(errmsg));
    return plain.isEmpty() ? own : plain + u" ("_s + own + u')';
}

QString WithoutSecrets(const QString &text, const Channel &channel) {
    QStringList fragments;
    const auto add = [&fragments](const QString &fragment) {
        // Short pieces would cut ordinary words; no token or address is that short.
        if (fragment.size() >= 6)
            fragments << fragment << QString::fromLatin1(QUrl::toPercentEncoding(fragment));
    };
    // Each fragment is masked both as written and percent-encoded, since an error text may quote
    // either form.
    add(channel.address);
    add(channel.signingSecret);
    const QUrl url(channel.address);
    if (url.isValid()) {
        // A message may show only part of the address, so the parts are masked one by one as well,
        // down to the single query values, where a token may stand.
        add(url.toString(QUrl::RemoveScheme));
        add(url.query(QUrl::FullyEncoded));
        add(url.query(QUrl::FullyDecoded));
        add(url.path());
        add(url.userInfo());
        for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            add(value);
    }
    // Longest first: were a token replaced before the full address, the address would no longer
    // match and the rest of it would stay readable.
    std::sort(fragments.begin(), fragments.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString out = text;
    for (const QString &fragment : std::as_const(fragments))
        out.replace(fragment, u"…"_s);
    return out;
}

QByteArray TestMessageBody(const Channel &channel) {
    // Must stand before the text is translated, so that the message speaks the channel's language.
    const SpeakingIn speaking(channel.language);
    const QString text =
        QCoreApplication::translate(
            "ChannelSender", "ShopRank: a test message for “%1”. Alerts about rank changes will come here.")
            .arg(CleanText(channel.label));
    QJsonObject json;
    switch (channel.kind) {
    case ChannelKind::DingTalk:
        // Only the body is read as Markdown, so only there is the text escaped; in the title the
        // escape signs would show.
        json = {{u"msgtype"_s, u"markdown"_s},
                {u"markdown"_s, QJsonObject{{u"title"_s, text}, {u"text"_s, EscapeMarkdown(text)}}}};
        break;
    case ChannelKind::WeCom:
        json = {{u"msgtype"_s, u"markdown"_s},
                {u"markdown"_s, QJsonObject{{u"content"_s, EscapeMarkdown(text)}}}};
        break;
    case ChannelKind::Webhook:
    case ChannelKind::Desktop:
        // The `test` field lets a receiver tell this message by its data, without reading the
        // text.
        json = {{u"app"_s, u"ShopRank"_s},
                {u"test"_s, true},
                {u"text"_s, text},
                {u"run_time"_s, QDateTime::currentDateTime().toString(Qt::ISODateWithMs)}};
        break;
    }
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

Done ReadRobotAnswer(const QByteArray &answer) {
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    const QJsonValue errcode = document.object().value(u"errcode"_s);
    // Both tests are needed: an answer that is not JSON gives an empty object, and toInt() of a
    // missing errcode is 0, which would pass as success.
    if (!document.isObject() || !errcode.isDouble())
        return Fail(QCoreApplication::translate("ChannelSender", "its answer is not a robot's answer: %1")
                        .arg(answerExcerpt(answer)));
    if (errcode.toInt() == 0)
        return {};
    return Fail(RobotErrorText(errcode.toInt(), document.object().value(u"errmsg"_s).toString()));
}

Done PostToChannel(const Channel &channel, const QByteArray &body, const SendSettings &settings,
                   const std::atomic<bool> *cancel, bool *mayHaveArrived) {
    // Set before the first early return, so the caller reads false when nothing was sent.
    if (mayHaveArrived)
        *mayHaveArrived = false;
    // Failures below go through here, which puts the channel's label in front and masks its
    // address and secret in the words.
    const auto failed = [&channel](const QString &words) {
        return Fail(QCoreApplication::translate("ChannelSender", "%1: %2")
                        .arg(ChannelName(channel), WithoutSecrets(words, channel)));
    };
    if (channel.kind == ChannelKind::Desktop)
        return failed(
            QCoreApplication::translate("ChannelSender", "a desktop notification is not sent over HTTPS"));
    // Strict mode refuses a malformed address where the default would try to repair it.
    const QUrl url(channel.address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty())
        return failed(QCoreApplication::translate("ChannelSender",
                                                  "its address must be an https:// address with a host"));
    initCurlOnce();

    QString lastWords;
    std::chrono::milliseconds wait = settings.retryPause;
    // `retries` counts the tries after the first: with 2 there are at most three, and with a
    // retryPause of 1 s the pauses are 1 s and 2 s.
    for (int i = 0; i <= settings.retries; ++i) {
        if (i > 0) {
            pause(wait, cancel);
            wait *= 2;
        }
        // Also catches a stop that came during the pause, or before the first try; then nothing
        // more is posted.
        if (cancel && cancel->load())
            return failed(QCoreApplication::translate("ChannelSender", "sending was stopped"));
        // The signature holds the time, so each attempt signs anew.
        QString address =
            channel.kind == ChannelKind::DingTalk && !channel.signingSecret.isEmpty()
                ? SignedAddress(channel.address, channel.signingSecret, QDateTime::currentMSecsSinceEpoch())
                : channel.address;
        Attempt result = attempt(channel, address.toUtf8(), body, settings, cancel);
        // A redirect is followed, still posting, only to the channel's own host over https: the message
        // goes nowhere its address does not name.
        for (int hop = 0; !result.redirect.isEmpty(); ++hop) {
            // Ports are compared with 443 filled in, so an address with :443 and one without a
            // port are the same place.
            const QUrl next(result.redirect);
            if (next.scheme() != u"https"_s) {
                result = refused(false,
                                 QCoreApplication::translate(
                                     "ChannelSender",
                                     "it redirected to an address that is not https, which is not followed"));
            } else if (next.host().compare(url.host(), Qt::CaseInsensitive) != 0 ||
                       next.port(443) != url.port(443)) {
                result = refused(
                    false, QCoreApplication::translate(
                               "ChannelSender", "it redirected to another host (%1), which is not followed")
                               .arg(CleanText(next.host())));
            } else if (hop == 3) {
                result =
                    refused(false, QCoreApplication::translate("ChannelSender", "it redirected too often"));
            } else {
                // Posted to the address as the server gave it: a signature is not added again
                // here.
                result = attempt(channel, result.redirect.toUtf8(), body, settings, cancel);
            }
        }
        if (result.ok)
            return {};
        lastWords = result.words;
        // Each try overwrites this, so the caller learns about the last one. An earlier try cannot
        // have set it and gone on, since such an attempt is not passing.
        if (mayHaveArrived)
            *mayHaveArrived = result.mayHaveArrived;
        if (!result.passing)
            break;
    }
    // Only the last try's words are told; those of earlier tries are dropped.
    return failed(lastWords);
}

} // namespace shoprank
