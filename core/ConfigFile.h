// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What an agency carries from one machine to another: the list of checks with their groups, the alert
// rules, the channels and the schedule, as one JSON file:
//   {"shoprank_config": 1,
//    "checks":   [{"keyword": "连衣裙", "seller": "小店A", "mode": "normal", "group": "女装"}, ...],
//    "rules":    {"defaults": {...}, "groups": {"女装": {...}}},
//    "channels": [{"label": "A店群", "kind": "dingtalk", "group": "", "sellers": ["小店A"],
//                  "language": "zh_CN"}, ...],
//    "schedule": {"kind": "daily", "times": ["08:00", "20:00"], ...}}
// The channels' addresses and signing secrets are never in it: they are given again where it is read.

#include "base/Result.h"
#include "core/AlertSettings.h"
#include "store/Overview.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <vector>

namespace shoprank {

class RankStore;

struct Config {
    std::vector<ListedCheck> checks; // their numbers are this machine's and not carried
    AlertRuleSet rules;
    QList<ChannelSetting> channels; // without addresses or secrets
    Schedule schedule;
};

// What this machine keeps.
Result<Config> ReadConfig(RankStore &store);
QByteArray ConfigJson(const Config &config);
// Refuses a file that is not such a file, naming what is wrong; nothing of it is used then.
Result<Config> ConfigFromJson(const QByteArray &json);

// What importing `incoming` changes in `current`, one line each in words; none: nothing.
QStringList ConfigChanges(const Config &current, const Config &incoming);

// A channel's address and signing secret, given where the file is imported.
struct ChannelSecrets {
    QString address;
    QString signingSecret;
};

// Imports: the checks added (one listed already takes the group of the file), the rules and the schedule
// replaced, the channels added or, by their label, updated; `secrets` by label go with them (a channel
// kept already keeps its own when none is given). Checks not in the file stay. `notes` gets what the
// agency should know (a robot left without an address, the keyring's fallback).
Done ApplyConfig(RankStore &store, SecretStore &secrets, const QString &stateFolder, const Config &config,
                 const QHash<QString, ChannelSecrets> &given, QStringList *notes = nullptr);

} // namespace shoprank
