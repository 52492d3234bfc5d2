// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of a digest, one form per channel. Every text taken from a check (keyword, nick, group,
// reason) loses its control characters, and in Markdown its special characters are escaped, so a nick
// like "[x](http://evil)" stays text.

#include "base/Result.h"
#include "notify/AlertRules.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace shoprank {

// WeCom refuses a Markdown message whose content is longer than this many bytes of UTF-8.
inline constexpr int WeComContentLimit = 4096;
// DingTalk's robots take about this much at most; a digest longer than that is cut the same way.
inline constexpr int DingTalkTextLimit = 20000;

enum class TextStyle { Plain, Markdown };

// "ShopRank: 3 keywords changed rank (up 1 · down 1 · lost 1 · failed 0)", in the user's language.
QString DigestHeadline(const Digest &digest);
// The change as a person reads it: ↑3, ↓12, new, lost, failed, could not tell.
QString ChangeText(const DigestItem &item);
// One line per item, in the digest's order.
QString ItemLine(const DigestItem &item, TextStyle style);
// "…and 12 more"
QString MoreItemsText(int count);

// The text without control characters (and without the marks that reverse text direction).
QString CleanText(const QString &text);
// CleanText, then every character Markdown gives a meaning escaped with a backslash.
QString EscapeMarkdown(const QString &text);

// Request bodies, UTF-8 JSON.
QByteArray DingTalkMessage(const Digest &digest, int limitBytes = DingTalkTextLimit);
QByteArray WeComMessage(const Digest &digest, int limitBytes = WeComContentLimit);
// The whole digest for a plain webhook: run time, counts and every item's fields; see WebhookItem.
QByteArray WebhookMessage(const Digest &digest);
// Reads back what WebhookMessage wrote (a message kept to be sent later).
Result<Digest> DigestFromWebhookMessage(const QByteArray &json);

struct DesktopText {
    QString summary;
    QString body; // plain text; the notifier escapes it if the server reads markup
};
DesktopText DesktopMessage(const Digest &digest, int lines = 5);

// The headline and the first lines of a Markdown text that must stay within limitBytes of UTF-8, cut
// at a whole line and ended with "…and N more" when it does not fit. `separator` goes between lines.
QString FitLines(const QString &head, const QStringList &lines, const QString &separator, int limitBytes);

} // namespace shoprank
