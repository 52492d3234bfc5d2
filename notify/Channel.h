// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Language.h"

#include <QString>

#include <optional>

namespace shoprank {

enum class ChannelKind { DingTalk, WeCom, Webhook, Desktop };

// "dingtalk", "wecom", "webhook", "desktop": how settings name a kind.
QString ChannelKindName(ChannelKind kind);
std::optional<ChannelKind> ChannelKindFromName(const QString &name);

// Where a digest goes. The address carries the robot's access token and the signing secret is a key:
// both are secrets, kept in the SecretStore and never written into settings, logs or messages. Every
// text a person sees names the channel by its label.
struct Channel {
    QString id;    // stable: names its secrets and its state file; the label may change
    QString label; // e.g. "运营群"
    ChannelKind kind = ChannelKind::Webhook;
    QString address;       // https only; empty for the desktop
    QString signingSecret; // DingTalk's optional "加签" secret
    // The group's language, for its messages whatever the sending process speaks; none: the program's
    // (the desktop's notifications).
    std::optional<Language> language;

    bool operator==(const Channel &) const = default;
};

} // namespace shoprank
