// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ConfigFile.h"

#include "base/Vocabulary.h"
#include "core/CheckFile.h"
#include "store/RankStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Moves a seller's setup (checks, alert rules, channels, schedule) between the store and one JSON
// document. ReadConfig gathers it and ConfigJson writes it out; on the way back ConfigFromJson
// checks the text without touching the store, ConfigChanges tells in words what would differ, and
// ApplyConfig stores the result. Checks are matched by their key text and channels by their label,
// as the JSON carries no ids. It carries no channel addresses or signing secrets either:
// ApplyConfig takes those from its caller or from what this machine keeps.
constexpr int kVersion = 1;

// Callers mark the literal with QT_TRANSLATE_NOOP under the same context, because the translation
// tools cannot collect a text that arrives here as a variable.
QString said(const char *text) {
    return QCoreApplication::translate("ConfigFile", text);
}

// The channel's id, address and signing secret are left out, so ApplyConfig has to get them
// elsewhere. An unset language leaves its key out; on reading, that stays unset for a desktop
// channel and becomes Chinese for the other kinds.
QJsonObject channelJson(const ChannelSetting &setting) {
    QJsonObject object{{u"label"_s, setting.channel.label},
                       {u"kind"_s, ChannelKindName(setting.channel.kind)},
                       {u"group"_s, setting.group},
                       {u"sellers"_s, QJsonArray::fromStringList(setting.sellers)}};
    if (setting.channel.language)
        object.insert(u"language"_s, LanguageCode(*setting.channel.language));
    return object;
}

// A check as one text, to look it up among many at once.
QString keyOf(const Check &check) {
    // The separator keeps keyword "ab" with seller "c" apart from "a" with "bc". The last two
    // characters have a fixed width and need none: a popular check on the phone ends in 1p, a
    // normal one on the computer in 0c. The group is no part of the key, so a check that moved to
    // another group is still found.
    return check.keyword() + QChar(0x1F) + check.seller() + QChar(check.popular() ? u'1' : u'0') +
           QChar(check.onPhone() ? u'p' : u'c');
}

QString channelWords(const ChannelSetting &setting) {
    // Both values go into one arg() call, which fills the places together; with two calls a label
    // containing "%2" would be filled in as well.
    QString words = u"%1 (%2)"_s.arg(setting.channel.label, ChannelKindName(setting.channel.kind));
    if (!setting.group.isEmpty())
        words += u", "_s + said(QT_TRANSLATE_NOOP("ConfigFile", "group %1")).arg(setting.group);
    if (!setting.sellers.isEmpty())
        words +=
            u", "_s + said(QT_TRANSLATE_NOOP("ConfigFile", "shops %1")).arg(setting.sellers.join(u", "_s));
    return words;
}

} // namespace

// The first part that cannot be read ends it with that part's failure, so a caller never gets a
// config with a part missing.
Result<Config> ReadConfig(RankStore &store) {
    Config config;
    auto checks = store.checkList().listedChecks();
    if (!checks)
        return checks.failure();
    config.checks = std::move(*checks);
    auto rules = ReadAlertRules(store);
    if (!rules)
        return rules.failure();
    config.rules = *rules;
    auto channels = ReadChannels(store);
    if (!channels)
        return channels.failure();
    config.channels = *channels;
    auto schedule = ReadSchedule(store);
    if (!schedule)
        return schedule.failure();
    config.schedule = *schedule;
    return config;
}

// Checks and channels keep the order they have in the config, while QJsonObject sorts its keys, so
// equal configs give equal bytes. The words for mode and device have to stay ones that
// ConfigFromJson accepts.
QByteArray ConfigJson(const Config &config) {
    QJsonArray checks;
    for (const ListedCheck &l : config.checks)
        checks.append(QJsonObject{{u"keyword"_s, l.check.keyword()},
                                  {u"seller"_s, l.check.seller()},
                                  {u"mode"_s, ModeWord(l.check.mode())},
                                  {u"device"_s, DeviceWord(l.check.device())},
                                  {u"group"_s, l.group}});
    QJsonArray channels;
    for (const ChannelSetting &setting : config.channels)
        channels.append(channelJson(setting));
    return QJsonDocument(QJsonObject{{u"shoprank_config"_s, kVersion},
                                     {u"checks"_s, checks},
                                     {u"rules"_s, config.rules.toJson()},
                                     {u"channels"_s, channels},
                                     {u"schedule"_s, config.schedule.toJson()}})
        .toJson(QJsonDocument::Indented);
}

// Stops at the first problem and names the entry by its place in the array, counted from 0.
// Missing checks or channels read as empty lists. Missing rules or schedule leave the default ones
// of a new Config, and ApplyConfig stores those like any others.
Result<Config> ConfigFromJson(const QByteArray &json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return Fail(said(QT_TRANSLATE_NOOP("ConfigFile", "not JSON: %1 at byte %2"))
                        .arg(error.errorString())
                        .arg(error.offset));
    const QJsonObject root = document.object();
    // A missing version, one written as the text "1", or a document whose root is an array all
    // give 0 here and are refused like a foreign version.
    if (root.value(u"shoprank_config"_s).toInt() != kVersion)
        return Fail(
            said(QT_TRANSLATE_NOOP("ConfigFile", "no ShopRank settings file (\"shoprank_config\": 1)")));
    Config config;
    const QJsonArray checks = root.value(u"checks"_s).toArray();
    QHash<QString, qsizetype> seen; // a check's place in the file
    seen.reserve(checks.size());
    for (qsizetype i = 0; i < checks.size(); ++i) {
        const QJsonObject c = checks[i].toObject();
        // The default stands in for a missing mode and for one that is not a text; any other word,
        // "Popular" with a capital too, is refused below.
        const QString mode = c.value(u"mode"_s).toString(u"normal"_s);
        if (mode != u"normal" && mode != u"popular")
            return Fail(said(QT_TRANSLATE_NOOP("ConfigFile", "checks[%1].mode is normal or popular")).arg(i));
        // A file of an earlier version has no device: its checks are a computer's.
        const std::optional<Device> device = DeviceOfWord(c.value(u"device"_s).toString(u"computer"_s));
        if (!device)
            return Fail(
                said(QT_TRANSLATE_NOOP("ConfigFile", "checks[%1].device is computer or phone")).arg(i));
        ListedCheck listed{0,
                           Check(Keyword(c.value(u"keyword"_s).toString()),
                                 Seller(c.value(u"seller"_s).toString()), ModeOf(mode == u"popular"),
                                 *device),
                           c.value(u"group"_s).toString()};
        // Checked before the search for repeats, so the places in `seen` belong to usable checks
        // only.
        if (Done usable = CheckProblem(listed.check); !usable)
            return Fail(u"checks[%1]: %2"_s.arg(i).arg(usable.reason()));
        if (Done group = GroupProblem(listed.group); !group)
            return Fail(u"checks[%1]: %2"_s.arg(i).arg(group.reason()));
        // The same check twice is kept once; in two groups it cannot be both.
        const QString key = keyOf(listed.check);
        if (const auto at = seen.constFind(key); at != seen.constEnd()) {
            if (config.checks[std::size_t(*at)].group != listed.group)
                return Fail(
                    said(QT_TRANSLATE_NOOP("ConfigFile", "checks[%1] is the same check as an earlier one, in "
                                                         "another group (%2, %3)"))
                        .arg(i)
                        .arg(config.checks[std::size_t(*at)].group, listed.group));
            continue;
        }
        // The place is counted in config.checks, where repeats are left out: for A, A, B the last
        // one has index 2 in the file and 1 here. It has to be taken before push_back makes the
        // list longer.
        seen.insert(key, qsizetype(config.checks.size()));
        config.checks.push_back(listed);
    }
    if (root.contains(u"rules"_s)) {
        auto rules = AlertRuleSet::fromJson(root.value(u"rules"_s).toObject());
        if (!rules)
            return Fail(u"rules: %1"_s.arg(rules.reason()));
        config.rules = *rules;
    }
    const QJsonArray channels = root.value(u"channels"_s).toArray();
    for (qsizetype i = 0; i < channels.size(); ++i) {
        const QJsonObject c = channels[i].toObject();
        ChannelSetting setting;
        // Trimmed before the tests below, so a label of blanks counts as missing and " Ops"
        // clashes with "Ops".
        setting.channel.label = c.value(u"label"_s).toString().trimmed();
        const auto kind = ChannelKindFromName(c.value(u"kind"_s).toString());
        if (!kind || setting.channel.label.isEmpty())
            return Fail(said(QT_TRANSLATE_NOOP("ConfigFile", "channels[%1] needs a label and a kind "
                                                             "(dingtalk, wecom, webhook, desktop)"))
                            .arg(i));
        setting.channel.kind = *kind;
        setting.group = c.value(u"group"_s).toString();
        if (Done label = ChannelLabelProblem(setting.channel.label); !label)
            return Fail(u"channels[%1]: %2"_s.arg(i).arg(label.reason()));
        if (Done group = GroupProblem(setting.group); !group)
            return Fail(u"channels[%1]: %2"_s.arg(i).arg(group.reason()));
        // Blank names are dropped without a word, and so are values that are not texts, as
        // toString() gives an empty text for them.
        for (const QJsonValue seller : c.value(u"sellers"_s).toArray())
            if (!seller.toString().trimmed().isEmpty())
                setting.sellers << seller.toString().trimmed();
        if (c.contains(u"language"_s)) {
            setting.channel.language = LanguageOfCode(c.value(u"language"_s).toString());
            if (!setting.channel.language)
                return Fail(
                    said(QT_TRANSLATE_NOOP("ConfigFile", "channels[%1].language is zh_CN or en")).arg(i));
        } else if (*kind != ChannelKind::Desktop) {
            setting.channel.language = Language::Chinese;
        }
        // Labels must be unique because ConfigChanges, ApplyConfig and the secrets given to it
        // find a channel by its label alone. The comparison is exact, so "Ops" and "ops" are two
        // channels.
        const bool twice =
            std::any_of(config.channels.begin(), config.channels.end(),
                        [&](const ChannelSetting &s) { return s.channel.label == setting.channel.label; });
        if (twice)
            return Fail(said(QT_TRANSLATE_NOOP("ConfigFile", "channels[%1]: the label “%2” is there twice"))
                            .arg(i)
                            .arg(setting.channel.label));
        config.channels << setting;
    }
    if (root.contains(u"schedule"_s)) {
        auto schedule = Schedule::fromJson(root.value(u"schedule"_s).toObject());
        if (!schedule)
            return Fail(u"schedule: %1"_s.arg(schedule.reason()));
        config.schedule = *schedule;
    }
    return config;
}

// An empty result means that none of the compared parts differ. Checks and channels found only in
// `current` get no line: with A in group "tea" and B listed, an incoming A in group "cups" and C
// give one regrouped, one added, and nothing about B.
QStringList ConfigChanges(const Config &current, const Config &incoming) {
    QStringList lines;
    int added = 0;
    int regrouped = 0;
    QHash<QString, QString> groups; // of the checks listed here, by check
    groups.reserve(qsizetype(current.checks.size()));
    for (const ListedCheck &c : current.checks)
        groups.insert(keyOf(c.check), c.group);
    for (const ListedCheck &l : incoming.checks) {
        const auto at = groups.constFind(keyOf(l.check));
        if (at == groups.constEnd())
            ++added;
        else if (*at != l.group)
            ++regrouped;
    }
    if (added > 0)
        lines << (added == 1
                      ? said(QT_TRANSLATE_NOOP("ConfigFile", "1 check added to the list"))
                      : said(QT_TRANSLATE_NOOP("ConfigFile", "%1 checks added to the list")).arg(added));
    if (regrouped > 0)
        lines << (regrouped == 1
                      ? said(QT_TRANSLATE_NOOP("ConfigFile", "1 check listed already changes its group"))
                      : said(QT_TRANSLATE_NOOP("ConfigFile", "%1 checks listed already change their group"))
                            .arg(regrouped));
    if (!(current.rules == incoming.rules))
        lines << said(QT_TRANSLATE_NOOP("ConfigFile", "the alert rules are replaced"));
    // A channel whose label changed counts as added. Addresses and signing secrets are not
    // compared, since the file has none.
    for (const ChannelSetting &c : incoming.channels) {
        const auto at =
            std::find_if(current.channels.begin(), current.channels.end(),
                         [&](const ChannelSetting &s) { return s.channel.label == c.channel.label; });
        if (at == current.channels.end())
            lines << said(QT_TRANSLATE_NOOP("ConfigFile", "channel added: %1")).arg(channelWords(c));
        else if (at->group != c.group || at->sellers != c.sellers || at->channel.kind != c.channel.kind ||
                 at->channel.language != c.channel.language)
            lines << said(QT_TRANSLATE_NOOP("ConfigFile", "channel changed: %1")).arg(channelWords(c));
    }
    if (!(current.schedule == incoming.schedule))
        lines << said(QT_TRANSLATE_NOOP("ConfigFile", "the schedule becomes: %1"))
                     .arg(incoming.schedule.enabled() ? incoming.schedule.text()
                                                      : said(QT_TRANSLATE_NOOP("ConfigFile", "off")));
    return lines;
}

// `given` holds addresses and signing secrets by channel label. `notes` may be null; what is added
// to it before the transaction stays there even when the transaction fails.
Done ApplyConfig(RankStore &store, SecretStore &secrets, const QString &stateFolder, const Config &config,
                 const QHash<QString, ChannelSecrets> &given, QStringList *notes) {
    auto kept = ReadChannels(store);
    if (!kept)
        return kept.failure();
    // Everything is looked at first, then kept in one transaction: a file is imported whole or not at all.
    QList<ChannelSetting> channels;
    // Taken by value, as the id and the secrets are filled in on the copy while `config` stays as
    // it was read.
    for (ChannelSetting setting : config.channels) {
        const auto at = std::find_if(kept->begin(), kept->end(), [&](const ChannelSetting &s) {
            return s.channel.label == setting.channel.label;
        });
        // The file names no id, so the kept channel with the same label lends its own, and the
        // setting then stands for that channel.
        if (at != kept->end())
            setting.channel.id = at->channel.id;
        const bool robot = setting.channel.kind != ChannelKind::Desktop;
        // Secrets from the caller win over the kept ones. They were not there when the file was
        // read, so the completed channel is tested now, before anything is written. For a desktop
        // channel they are ignored.
        if (robot && given.contains(setting.channel.label)) {
            setting.channel.address = given[setting.channel.label].address;
            setting.channel.signingSecret = given[setting.channel.label].signingSecret;
            if (Done usable = ChannelProblem(setting); !usable)
                return Fail(u"%1: %2"_s.arg(setting.channel.label, usable.reason()));
        } else if (robot && at != kept->end()) {
            // No address given: the one this machine keeps stays.
            auto ready = WithChannelSecrets(secrets, at->channel);
            // Kept secrets that cannot be read do not end the import: the address stays empty and
            // the note below asks for it.
            if (ready) {
                setting.channel.address = ready->address;
                setting.channel.signingSecret = ready->signingSecret;
            }
        }
        if (robot && setting.channel.address.isEmpty() && notes)
            *notes << said(QT_TRANSLATE_NOOP("ConfigFile",
                                             "%1 has no address yet: enter it in 提醒设置 or with "
                                             "shoprank-cli alerts channels add"))
                          .arg(setting.channel.label);
        channels << setting;
    }
    // Each failure is returned out of the function, which lets the transaction tell a finished
    // import from a broken one. The checks go first and the schedule last, its result being that
    // of the whole.
    return store.inOneTransaction([&]() -> Done {
        if (auto put = store.checkList().putChecks(config.checks); !put)
            return put.failure();
        if (Done saved = SaveAlertRules(store, config.rules); !saved)
            return saved;
        for (const ChannelSetting &setting : channels) {
            QString note;
            auto keptOne = KeepChannel(store, secrets, setting, stateFolder, &note);
            if (!keptOne)
                return keptOne.failure();
            // Several channels can bring the same note; it is told once.
            if (!note.isEmpty() && notes && !notes->contains(note))
                *notes << note;
        }
        return SaveSchedule(store, config.schedule);
    });
}

} // namespace shoprank
