// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/Channel.h"

#include <array>
#include <utility>

namespace shoprank {

namespace {

// Maps each channel kind to its settings name and back through one table, so both directions agree
// and a new kind needs a row here.
constexpr std::array<std::pair<ChannelKind, const char16_t *>, 4> KindNames{{
    {ChannelKind::DingTalk, u"dingtalk"},
    {ChannelKind::WeCom, u"wecom"},
    {ChannelKind::Webhook, u"webhook"},
    {ChannelKind::Desktop, u"desktop"},
}};

} // namespace

QString ChannelKindName(ChannelKind kind) {
    for (const auto &[k, name] : KindNames)
        if (k == kind)
            return QString::fromUtf16(name);
    // Reached only by a kind without a row.
    return {};
}

std::optional<ChannelKind> ChannelKindFromName(const QString &name) {
    // Case is ignored, so "WeCom" is read as "wecom".
    for (const auto &[kind, n] : KindNames)
        if (name.compare(QString::fromUtf16(n), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

} // namespace shoprank
