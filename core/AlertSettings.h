// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "notify/AlertRules.h"
#include "notify/Channel.h"
#include "notify/SecretStore.h"
#include "schedule/Schedule.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace shoprank {

class RankStore;

// The alerts' and the schedule's settings, kept as JSON among the rank database's shared settings, so the
// window and shoprank-cli read the same. A channel's address and signing secret are never among them:
// they live in the SecretStore under the channel's id.
inline constexpr QStringView kAlertRulesSetting = u"alerts.rules";
inline constexpr QStringView kAlertChannelsSetting = u"alerts.channels";
inline constexpr QStringView kScheduleSetting = u"schedule";

// A channel as the settings keep it: what it is, and the checks whose alerts it gets.
struct ChannelSetting {
    Channel channel; // address and signing secret empty here
    QString group;   // only the checks of this group; empty: every check
    // Only the checks of these shops (an agency's client groups each hear of their own); empty: every shop.
    QStringList sellers;

    // Whether a check of `group` and `seller` is one this channel hears of.
    bool hears(const QString &checkGroup, const QString &seller) const {
        return (group.isEmpty() || group == checkGroup) && (sellers.isEmpty() || sellers.contains(seller));
    }

    bool operator==(const ChannelSetting &) const = default;
};

// Shop nicks as typed in one box: separated by commas (also the Chinese ones) or line breaks, blanks around
// them dropped, each once.
QStringList SellerList(const QString &text);

// Why a channel as entered cannot be kept: no name, or a robot without a whole https:// address.
Done ChannelProblem(const ChannelSetting &setting);
// Why a text cannot name a channel: empty, or with a control or invisible character.
Done ChannelLabelProblem(const QString &label);
// "group 女装, shops 小店A, 小店B": which checks a channel hears of, in words.
QString RoutingText(const ChannelSetting &channel);

// The rules kept, or the program's defaults when none are. With `warnings`, a kept rule that is not usable
// keeps its default and a warning says so (a run's message is never lost for it); without, it is refused.
Result<AlertRuleSet> ReadAlertRules(RankStore &store, QStringList *warnings = nullptr);
// Refuses rules that are not usable, naming the first.
Done SaveAlertRules(RankStore &store, const AlertRuleSet &rules);

// The channels kept, in the order the seller added them; none when none are.
Result<QList<ChannelSetting>> ReadChannels(RankStore &store);
// Keeps the channels without their secrets, whatever the Channel values hold.
Done SaveChannels(RankStore &store, const QList<ChannelSetting> &channels);

// The schedule kept, or the default one (switched off) when none is.
Result<Schedule> ReadSchedule(RankStore &store);
Done SaveSchedule(RankStore &store, const Schedule &schedule);

// A new channel's id: short, unique, and fit for a file name.
QString NewChannelId();

// A channel kept — added, or in place of the one of its id (a new id is made when it has none): its address
// and signing secret in `secrets` (a desktop channel has none, and a robot turned into one loses its), the
// rest among the settings. The channel as kept, without its secrets; `note` gets a word when the keyring
// could not keep the secrets and they went to the file instead.
Result<ChannelSetting> KeepChannel(RankStore &store, SecretStore &secrets, ChannelSetting channel,
                                   const QString &stateFolder, QString *note = nullptr);
// A channel forgotten: its settings, its secrets, and what was kept to be sent to it. Why not, when it could
// not be, or there is no channel of that id.
Done RemoveChannel(RankStore &store, SecretStore &secrets, const QString &stateFolder,
                   const QString &channelId);

} // namespace shoprank
