// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AlertSettings.h"

#include "core/CheckFile.h"
#include "gbk/Gbk.h"

#include "notify/Outbox.h"
#include "store/RankStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// A kept setting's JSON document, or nothing when it was never kept.
Result<std::optional<QJsonDocument>> parseJson(const std::optional<QString> &text, QStringView name) {
    // A text of blanks only counts as never kept, so it leads to the defaults and not to a JSON
    // error.
    if (!text || text->trimmed().isEmpty())
        return std::optional<QJsonDocument>();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return Fail(QCoreApplication::translate("AlertSettings", "The setting %1 is not readable JSON: %2")
                        .arg(name.toString(), error.errorString()));
    return std::optional<QJsonDocument>(document);
}

// There are three outcomes to tell apart: a failure when the store or the JSON cannot be read, an
// empty optional when nothing was kept, and a document. Callers test the Result first and the
// optional second.
Result<std::optional<QJsonDocument>> readJson(RankStore &store, QStringView name) {
    const auto text = store.settings().value(name.toString());
    if (!text)
        return text.failure();
    return parseJson(*text, name);
}

Done saveJson(RankStore &store, QStringView name, const QJsonDocument &document) {
    return store.settings().set(name.toString(), QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

// An id has 1 to 64 letters, digits, “_” or “-”, so an empty one fails. Reading and saving both
// apply this test, and the 16 hex digits of NewChannelId() pass it.
bool isPlainId(const QString &id) {
    static const QRegularExpression plain(u"^[A-Za-z0-9_-]{1,64}$"_s);
    return plain.match(id).hasMatch();
}

} // namespace

// The warnings pointer chooses the manner. With it, rules that cannot be used give the defaults
// and a warning, so checks can go on; without it they are a failure. A store that cannot be read
// fails in both cases.
Result<AlertRuleSet> ReadAlertRules(RankStore &store, QStringList *warnings) {
    // The store that cannot be read is a failure; rules that cannot be used are another matter.
    const auto text = store.settings().value(kAlertRulesSetting.toString());
    if (!text)
        return text.failure();
    const auto json = parseJson(*text, kAlertRulesSetting);
    // Decides in one place what unusable rules lead to. It serves the broken JSON and the document
    // that is no object; the content of an object is judged by the two calls at the end.
    const auto unusable = [&](const QString &why) -> Result<AlertRuleSet> {
        if (!warnings)
            return Fail(why);
        *warnings << QCoreApplication::translate("AlertSettings",
                                                 "%1 The default rules are used until they are set again.")
                         .arg(why);
        return AlertRuleSet{};
    };
    if (!json)
        return unusable(json.reason());
    // Rules that were never kept are the normal first state: the defaults come back without a
    // warning.
    if (!*json)
        return AlertRuleSet{};
    if (!(*json)->isObject())
        return unusable(
            QCoreApplication::translate("AlertSettings", "The kept alert rules are not a JSON object."));
    if (warnings)
        return AlertRuleSet::fromJsonOrDefaults((*json)->object(), *warnings);
    return AlertRuleSet::fromJson((*json)->object());
}

Done SaveAlertRules(RankStore &store, const AlertRuleSet &rules) {
    // Checked before anything is written, so a refused set leaves the kept rules as they were.
    if (Done usable = rules.check(); !usable)
        return usable;
    return saveJson(store, kAlertRulesSetting, QJsonDocument(rules.toJson()));
}

// Splits at Western and Chinese commas, the enumeration comma and line breaks, trims each part,
// and keeps the first of equal nicks in the order typed. “A， B,,A” gives A and B. The comparison
// is case-sensitive.
QStringList SellerList(const QString &text) {
    QStringList sellers;
    for (const QString &part : text.split(QRegularExpression(u"[,，、\\n]"_s), Qt::SkipEmptyParts))
        if (const QString nick = part.trimmed(); !nick.isEmpty() && !sellers.contains(nick))
            sellers << nick;
    return sellers;
}

// Names only the limits that are set: group “east” with shops A and B gives “group east, shops A,
// B” in English. A channel without limits gives an empty text.
QString RoutingText(const ChannelSetting &channel) {
    QStringList parts;
    if (!channel.group.isEmpty())
        parts << QCoreApplication::translate("AlertSettings", "group %1").arg(channel.group);
    if (!channel.sellers.isEmpty())
        parts << QCoreApplication::translate("AlertSettings", "shops %1").arg(channel.sellers.join(u", "_s));
    return parts.join(QCoreApplication::translate("AlertSettings", ", "));
}

Done ChannelLabelProblem(const QString &label) {
    if (label.trimmed().isEmpty())
        return Fail(
            QCoreApplication::translate("ChannelDialog", "Give the channel a name, e.g. “sales team”."));
    // A name is told apart by what shows of it: no control character and nothing invisible (a zero-width
    // space, a mark that turns the text round) that would make two names look alike.
    const QList<uint> characters = label.toUcs4();
    // The test runs on whole code points, so a character beyond U+FFFF is judged as one and not as
    // two halves. A zero-width space, U+200B, is in the Other_Format category and is refused.
    if (std::any_of(characters.begin(), characters.end(), [](uint c) {
            return IsControlCharacter(c) || QChar::category(c) == QChar::Other_Format;
        }))
        return Fail(QCoreApplication::translate(
            "ChannelDialog", "The channel's name holds a control character or an invisible one; type it "
                             "again with letters, digits and ordinary punctuation only."));
    return {};
}

// Returns the first problem found, in the order name, group, signing secret, address, so only one
// is shown at a time. It needs the address and the secret in the setting itself; a channel fresh
// from ReadChannels() has neither.
Done ChannelProblem(const ChannelSetting &setting) {
    const Channel &channel = setting.channel;
    if (Done label = ChannelLabelProblem(channel.label); !label)
        return label;
    if (Done group = GroupProblem(setting.group); !group)
        return group;
    // The secret is optional: an empty one passes, and the prefix is asked of DingTalk channels
    // only.
    if (channel.kind == ChannelKind::DingTalk && !channel.signingSecret.isEmpty() &&
        !channel.signingSecret.startsWith(u"SEC"_s))
        return Fail(QCoreApplication::translate(
            "ChannelDialog", "A DingTalk signing secret starts with SEC: copy the whole secret shown beside "
                             "“加签” in the robot's security settings."));
    // A desktop channel has no address, so it must leave before the tests below, which would
    // refuse it.
    if (channel.kind == ChannelKind::Desktop)
        return {};
    const QUrl url(channel.address, QUrl::StrictMode);
    if (channel.address.isEmpty())
        return Fail(QCoreApplication::translate(
            "ChannelDialog",
            "Enter the robot's address (copy the “Webhook address” from the group's robot settings)."));
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty())
        return Fail(QCoreApplication::translate(
            "ChannelDialog",
            "The address starts with https://: the whole Webhook address from the robot's settings."));
    return {};
}

// Reads the list without addresses and signing secrets, which are kept in the SecretStore. One
// entry that cannot be used fails the whole read: a list with a gap, once saved again, would lose
// that channel for good.
Result<QList<ChannelSetting>> ReadChannels(RankStore &store) {
    auto json = readJson(store, kAlertChannelsSetting);
    if (!json)
        return json.failure();
    QList<ChannelSetting> channels;
    if (!*json)
        return channels;
    if (!(*json)->isArray())
        return Fail(
            QCoreApplication::translate("AlertSettings", "The kept alert channels are not a JSON list."));
    for (const QJsonValue value : (*json)->array()) {
        // An entry that is no object turns into an empty one here. Its id is then empty, so the
        // test below refuses it.
        const QJsonObject object = value.toObject();
        ChannelSetting setting;
        setting.channel.id = object.value(u"id"_s).toString();
        setting.channel.label = object.value(u"label"_s).toString();
        setting.group = object.value(u"group"_s).toString();
        const auto kind = ChannelKindFromName(object.value(u"kind"_s).toString());
        if (!isPlainId(setting.channel.id) || !kind)
            return Fail(QCoreApplication::translate("AlertSettings",
                                                    "A kept alert channel has no usable id or kind: %1")
                            .arg(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))));
        setting.channel.kind = *kind;
        // A robot kept before channels had a language speaks Chinese, as a new one does; the desktop
        // speaks the program's language.
        const QString code = object.value(u"language"_s).toString();
        // Stays unset for an absent or unknown code. For a desktop channel that is a meaning of
        // its own, so it must not be filled in.
        setting.channel.language = LanguageOfCode(code);
        if (!setting.channel.language && *kind != ChannelKind::Desktop)
            setting.channel.language = Language::Chinese;
        // Empty texts and values that are no strings are passed over, as both give an empty
        // toString().
        for (const QJsonValue seller : object.value(u"sellers"_s).toArray())
            if (!seller.toString().isEmpty())
                setting.sellers << seller.toString();
        channels << setting;
    }
    return channels;
}

// Writes the whole list at once, and only after every id has passed, so a bad one leaves the kept
// list unchanged. Address and signing secret are not among the fields written.
Done SaveChannels(RankStore &store, const QList<ChannelSetting> &channels) {
    QJsonArray array;
    for (const ChannelSetting &setting : channels) {
        if (!isPlainId(setting.channel.id))
            return Fail(
                QCoreApplication::translate("AlertSettings", "The alert channel “%1” has no usable id.")
                    .arg(setting.channel.label));
        QJsonObject object{{u"id"_s, setting.channel.id},
                           {u"label"_s, setting.channel.label},
                           {u"kind"_s, ChannelKindName(setting.channel.kind)},
                           {u"group"_s, setting.group}};
        // An unset language is left out rather than written as empty; ReadChannels() then gives it
        // back as unset for the desktop.
        if (setting.channel.language)
            object.insert(u"language"_s, LanguageCode(*setting.channel.language));
        if (!setting.sellers.isEmpty())
            object.insert(u"sellers"_s, QJsonArray::fromStringList(setting.sellers));
        array.append(object);
    }
    return saveJson(store, kAlertChannelsSetting, QJsonDocument(array));
}

Result<Schedule> ReadSchedule(RankStore &store) {
    auto json = readJson(store, kScheduleSetting);
    if (!json)
        return json.failure();
    // No kept schedule is no error: the caller gets a default Schedule.
    if (!*json)
        return Schedule{};
    if (!(*json)->isObject())
        return Fail(QCoreApplication::translate("AlertSettings", "The kept schedule is not a JSON object."));
    return Schedule::fromJson((*json)->object());
}

Done SaveSchedule(RankStore &store, const Schedule &schedule) {
    return saveJson(store, kScheduleSetting, QJsonDocument(schedule.toJson()));
}

QString NewChannelId() {
    // Id128 gives 32 hex digits without braces or dashes, of which the first 16 are kept. One of
    // those is the fixed version digit, so 60 random bits remain.
    return QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// Adds a channel, or replaces the one with the same id. The secrets go to the SecretStore and the
// rest to the list, in that order: when the secrets cannot be kept, the list is not changed. The
// channel returned has its id but no address or signing secret.
Result<ChannelSetting> KeepChannel(RankStore &store, SecretStore &secrets, ChannelSetting channel,
                                   const QString &stateFolder, QString *note) {
    auto channels = ReadChannels(store);
    if (!channels)
        return channels.failure();
    // An empty id marks a new channel. It gets its id before the search below, since the outbox,
    // the secrets and the list all go by it.
    if (channel.channel.id.isEmpty())
        channel.channel.id = NewChannelId();
    // A channel that now goes to another address, or hears of other checks, is another audience: what was
    // kept for the old one is never sent to it.
    if (const auto old =
            std::find_if(channels->begin(), channels->end(),
                         [&](const ChannelSetting &c) { return c.channel.id == channel.channel.id; });
        old != channels->end()) {
        // The list holds no address, so the old one has to be fetched from the secrets to be
        // compared. A desktop channel has none and is taken as it is.
        const Result<Channel> before = old->channel.kind == ChannelKind::Desktop
                                           ? Result<Channel>(old->channel)
                                           : WithChannelSecrets(secrets, old->channel);
        // When the old secrets cannot be read, the channel counts as moved, because the same
        // address cannot be shown. A new label, language or signing secret alone does not count,
        // and waiting messages are then kept.
        const bool moved =
            old->group != channel.group || old->sellers != channel.sellers ||
            old->channel.kind != channel.channel.kind || !before ||
            (channel.channel.kind != ChannelKind::Desktop && before->address != channel.channel.address);
        if (moved)
            (void)Outbox(stateFolder).forget(channel.channel.id);
    }
    if (channel.channel.kind == ChannelKind::Desktop) {
        (void)ForgetChannelSecrets(secrets, channel.channel.id); // a robot turned into the desktop
    } else {
        if (Done kept = SaveChannelSecrets(secrets, channel.channel); !kept)
            return kept.failure();
        // This replaces whatever the caller had in note, so it must come before the remark on
        // routing, which is added behind it.
        if (note)
            *note = secrets.takeFallbackNote();
    }
    // Blanked before the channel enters the list, and after the secrets were saved from these same
    // fields. In the other order empty secrets would be stored.
    channel.channel.address.clear();
    channel.channel.signingSecret.clear();
    const auto at = std::find_if(channels->begin(), channels->end(),
                                 [&](const ChannelSetting &c) { return c.channel.id == channel.channel.id; });
    // A known channel is replaced in its place, so the order of the list does not change; a new
    // one goes to the end.
    if (at == channels->end())
        *channels << channel;
    else
        *at = channel;
    if (Done saved = SaveChannels(store, *channels); !saved)
        return saved.failure();
    // A channel that no listed check can reach is said at once: a shop's nick mistyped, or a group that
    // holds other shops.
    if (note && (!channel.group.isEmpty() || !channel.sellers.isEmpty()))
        if (const auto listed = store.checkList().listedChecks();
            listed && std::none_of(listed->begin(), listed->end(), [&](const ListedCheck &l) {
                // The same test of group and seller that routes a check is put to each listed
                // check. An empty list leads to the remark too, as none of its checks matches; a
                // list that cannot be read gives none, and the channel is kept all the same.
                return channel.hears(l.group, l.check.seller());
            })) {
            const QString heard =
                QCoreApplication::translate(
                    "AlertSettings",
                    "No check in the list is one this channel hears of (%1): it hears nothing until "
                    "one is added.")
                    .arg(RoutingText(channel));
            *note = note->isEmpty() ? heard : *note + u' ' + heard;
        }
    return channel;
}

// Takes the channel off the list first and clears up after it. If the list cannot be saved, the
// messages and the secrets stay, so the channel that is still listed goes on working.
Done RemoveChannel(RankStore &store, SecretStore &secrets, const QString &stateFolder,
                   const QString &channelId) {
    auto channels = ReadChannels(store);
    if (!channels)
        return channels.failure();
    const auto at = std::find_if(channels->begin(), channels->end(),
                                 [&](const ChannelSetting &c) { return c.channel.id == channelId; });
    // An unknown id is an error and not a silent success, so a mistyped one is noticed.
    if (at == channels->end())
        return Fail(
            QCoreApplication::translate("AlertSettings", "there is no alert channel %1").arg(channelId));
    channels->erase(at);
    if (Done saved = SaveChannels(store, *channels); !saved)
        return saved;
    // What was kept for it would never be sent; its secrets are of no use to anyone.
    (void)Outbox(stateFolder).forget(channelId);
    // A failure here is returned although the channel is already off the list: the caller learns
    // that its secrets may still be stored.
    return ForgetChannelSecrets(secrets, channelId);
}

} // namespace shoprank
