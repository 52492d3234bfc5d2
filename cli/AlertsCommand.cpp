// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli alerts: the alert channels and rules the window's 提醒设置 keeps, from a shell. A robot's
// address and signing secret come from a file or standard input, never from an argument, and are never
// printed.

#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "core/AlertSettings.h"
#include "gbk/Gbk.h"
#include "notify/AlertDelivery.h"
#include "notify/ChannelSender.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Looks the text up in the "AlertsCommand" context at run time. Because the argument is a variable
// here, the translation tools cannot collect it from this call; each caller wraps its literal in
// QT_TRANSLATE_NOOP with the same context, and a literal without it would never reach the
// translation files.
QString said(const char *text) {
    return QCoreApplication::translate("AlertsCommand", text);
}

// Prints the reason and hands back the exit code, so a caller can refuse and leave in one return
// statement.
int refused(Terminal &terminal, const QString &why) {
    terminal.err(u"shoprank-cli: %1\n"_s.arg(why));
    return kBadArguments;
}

QString onOff(bool on) {
    return on ? u"on"_s : u"off"_s;
}

// An empty threshold means the rule is off, and it is shown with the same word that readArguments
// accepts for it.
QString threshold(const std::optional<int> &n) {
    return n ? QString::number(*n) : u"off"_s;
}

// Compares labels exactly, case included, and returns a copy of the first match, or nullopt when
// there is none. Changing the result does not change the list.
std::optional<ChannelSetting> channelLabelled(const QList<ChannelSetting> &channels, const QString &label) {
    const auto at = std::find_if(channels.begin(), channels.end(),
                                 [&](const ChannelSetting &c) { return c.channel.label == label; });
    return at == channels.end() ? std::nullopt : std::optional(*at);
}

int listChannels(const CliOptions &options, Terminal &terminal, const QList<ChannelSetting> &channels) {
    // This branch comes before the check for an empty list: with JSON, no channels is empty output
    // and kFound, while the table form prints a hint on the error stream and returns kNotFound.
    if (options.format == OutputFormat::Json) {
        QString text;
        // Only these five fields are written. The address and the signing secret must stay out of
        // both output forms.
        for (const ChannelSetting &c : channels)
            text += JsonLine(QJsonObject{
                {u"label"_s, c.channel.label},
                {u"kind"_s, ChannelKindName(c.channel.kind)},
                {u"group"_s, c.group},
                {u"sellers"_s, QJsonArray::fromStringList(c.sellers)},
                {u"language"_s, c.channel.language ? LanguageCode(*c.channel.language) : QString()}});
        terminal.out(text);
        return kFound;
    }
    if (channels.isEmpty()) {
        terminal.err(said(QT_TRANSLATE_NOOP(
            "AlertsCommand", "no alert channel is set up (shoprank-cli alerts channels add)\n")));
        return kNotFound;
    }
    std::vector<QStringList> rows{
        {said(QT_TRANSLATE_NOOP("AlertsCommand", "label")), said(QT_TRANSLATE_NOOP("AlertsCommand", "kind")),
         said(QT_TRANSLATE_NOOP("AlertsCommand", "group")), said(QT_TRANSLATE_NOOP("AlertsCommand", "shops")),
         said(QT_TRANSLATE_NOOP("AlertsCommand", "language"))}};
    // An empty group or shop list means the channel is not narrowed that way, hence "(all)". The
    // JSON form keeps such values empty, so a script need not know the translated placeholders.
    for (const ChannelSetting &c : channels)
        rows.push_back({c.channel.label, ChannelKindName(c.channel.kind),
                        c.group.isEmpty() ? said(QT_TRANSLATE_NOOP("AlertsCommand", "(all)")) : c.group,
                        c.sellers.isEmpty() ? said(QT_TRANSLATE_NOOP("AlertsCommand", "(all)"))
                                            : c.sellers.join(u", "_s),
                        c.channel.language ? LanguageCode(*c.channel.language)
                                           : said(QT_TRANSLATE_NOOP("AlertsCommand", "(the desktop's)"))});
    terminal.out(TextTable(rows));
    return kFound;
}

// Builds the whole setting in memory, checks it, and only then hands it to KeepChannel, so a
// refusal at any earlier step leaves the kept channels as they were.
int addChannel(const CliOptions &options, Terminal &terminal, Tracker &tracker, RankStore &store,
               const QList<ChannelSetting> &channels) {
    const QStringList &w = options.words;
    // The words are "channels", "add", the kind and an optional file, so the kind is word 2, the
    // file word 3, and more than four words is an error. value() gives an empty string for a
    // missing word instead of reading past the end.
    const std::optional<ChannelKind> kind = ChannelKindFromName(w.value(2));
    if (!kind || w.size() > 4)
        return refused(terminal, said(QT_TRANSLATE_NOOP(
                                     "AlertsCommand", "alerts channels add takes dingtalk, wecom, webhook or "
                                                      "desktop, then --label L, and optionally a FILE")));
    if (options.label.isEmpty())
        return refused(terminal, said(QT_TRANSLATE_NOOP("AlertsCommand", "--label L is required: the name "
                                                                         "messages and the window show")));
    // Starts from an empty setting even when the label exists: only the id is carried over. Adding
    // a label again without --group or --seller therefore clears the group and shops it had.
    ChannelSetting setting;
    // A label given again changes that channel, as editing it in the window does.
    if (const auto existing = channelLabelled(channels, options.label))
        setting.channel.id = existing->channel.id;
    setting.channel.label = options.label;
    setting.channel.kind = *kind;
    setting.group = options.group.value_or(QString());
    setting.sellers = options.sellers;
    // A desktop channel has no address to read and is left without a language, which the list
    // shows as "(the desktop's)". The other kinds get Chinese unless --language says otherwise.
    if (*kind != ChannelKind::Desktop) {
        setting.channel.language = options.language.value_or(Language::Chinese);
        QStringList prompts{said(QT_TRANSLATE_NOOP("AlertsCommand", "The robot's address (https://…): "))};
        if (*kind == ChannelKind::DingTalk)
            prompts << said(
                QT_TRANSLATE_NOOP("AlertsCommand", "Its signing secret (SEC…; Enter for none): "));
        // An empty file name goes in when word 3 is missing. The number of prompts tells how many
        // lines are wanted: two for DingTalk, one for the other robots.
        const Result<QStringList> lines = ReadSecretLines(w.value(3), prompts, terminal);
        if (!lines)
            return refused(terminal, lines.reason());
        setting.channel.address = lines->value(0);
        // value(1) is an empty string when there is no second line, so a channel without a signing
        // secret needs no case of its own.
        setting.channel.signingSecret = lines->value(1);
        if (setting.channel.address.isEmpty())
            return refused(
                terminal, said(QT_TRANSLATE_NOOP("AlertsCommand",
                                                 "no address was given: the robot's address (https://…) goes "
                                                 "on the first line of standard input, or of the FILE given, "
                                                 "and that line is empty")));
    } else if (w.size() > 3) {
        return refused(terminal, said(QT_TRANSLATE_NOOP("AlertsCommand", "a desktop channel reads no file")));
    }
    // Runs once every field is filled in, since it judges the complete setting.
    if (Done usable = ChannelProblem(setting); !usable)
        return refused(terminal, usable.reason());
    QString note;
    // KeepChannel gets the secret store and the folder beside the database because the address and
    // secret are part of the setting. It may leave a remark in note, which is shown even though
    // the channel was kept.
    const auto kept =
        KeepChannel(store, tracker.listRun().alerts().secrets(), setting, tracker.files().folder, &note);
    if (!kept)
        return CannotRead(terminal, QDir::toNativeSeparators(tracker.files().database), kept.reason());
    if (!note.isEmpty())
        terminal.err(note + u'\n');
    // The confirmation goes to the error stream like every other message of this function, and
    // names the setting KeepChannel returned, without its address.
    terminal.err(said(QT_TRANSLATE_NOOP("AlertsCommand", "alert channel kept: %1 (%2)\n"))
                     .arg(kept->channel.label, ChannelKindName(kept->channel.kind)));
    return kFound;
}

int showRules(const CliOptions &options, Terminal &terminal, const AlertRuleSet &rules) {
    // The rules of all checks come first, under an empty group name. Both output forms below walk
    // this one list, so they agree on order and content.
    QList<std::pair<QString, AlertRules>> scopes{{QString(), rules.defaults}};
    QStringList groups = rules.groups.keys();
    // Sorting makes the output the same from run to run, whatever order keys() returns.
    groups.sort();
    for (const QString &group : groups)
        scopes.append({group, rules.groups.value(group)});
    if (options.format == OutputFormat::Json) {
        QString text;
        for (const auto &[group, r] : scopes) {
            QJsonObject object = r.toJson();
            // The object for all checks carries an empty "group", which tells it apart from the
            // groups' objects.
            object.insert(u"group"_s, group);
            text += JsonLine(object);
        }
        terminal.out(text);
        return kFound;
    }
    std::vector<QStringList> rows{{said(QT_TRANSLATE_NOOP("AlertsCommand", "of")), u"--top"_s, u"--moved"_s,
                                   u"--found"_s, u"--lost"_s, u"--failed"_s, u"--rivals"_s,
                                   u"--price-cut"_s}};
    // The cells must stay in the order of the headings above; nothing else ties a value to its
    // column.
    for (const auto &[group, r] : scopes)
        rows.push_back({group.isEmpty() ? said(QT_TRANSLATE_NOOP("AlertsCommand", "all checks"))
                                        : said(QT_TRANSLATE_NOOP("AlertsCommand", "group %1")).arg(group),
                        threshold(r.topN), threshold(r.movedBy), onOff(r.newlyFound), onOff(r.lost),
                        onOff(r.failed), threshold(r.rivalsTop), threshold(r.priceCut)});
    terminal.out(TextTable(rows));
    return kFound;
}

} // namespace

// The first word picks the branch and each branch checks the number of words itself. The store is
// opened before the words are looked at, so an unusable database is reported even when the
// subcommand is wrong too.
int RunAlertsCommand(const CliOptions &options, Terminal &terminal) {
    const QStringList &w = options.words;
    const QString what = w.value(0);
    auto tracker = TrackerFor(options);
    RankStore *store = tracker->store();
    if (!store)
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database),
                          tracker->storeProblem());
    // For failures of the database after it was opened; wrong words go to refused() instead, so
    // the two end with the message and exit code of their own kind.
    auto cannot = [&](const QString &why) {
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), why);
    };

    // "test L" shares this branch because it also needs the channel list and a lookup by label.
    if (what == u"channels" || what == u"test") {
        const auto channels = ReadChannels(*store);
        if (!channels)
            return cannot(channels.reason());
        // For "test" the action is fixed, as the word after it is already the label. For
        // "channels" a missing second word means "list".
        const QString action = what == u"test" ? u"test"_s : w.value(1, u"list"_s);
        if (action == u"list" && w.size() <= 2)
            return listChannels(options, terminal, *channels);
        if (action == u"add")
            return addChannel(options, terminal, *tracker, *store, *channels);
        // The label is word 1 in "test L" but word 2 in "channels remove L", which is also why the
        // word counts below are 2 and 3.
        const QString label = what == u"test" ? w.value(1) : w.value(2);
        if ((action == u"remove" && w.size() == 3) || (action == u"test" && w.size() == 2)) {
            const auto channel = channelLabelled(*channels, label);
            if (!channel) {
                terminal.err(said(QT_TRANSLATE_NOOP("AlertsCommand", "shoprank-cli: no alert channel “%1”\n"))
                                 .arg(label));
                return kNotFound;
            }
            SecretStore &secrets = tracker->listRun().alerts().secrets();
            if (action == u"remove") {
                // Removal goes by the stored id, not by the label typed. The secret store is
                // passed along with the database, as the channel has parts in both.
                if (Done removed =
                        RemoveChannel(*store, secrets, tracker->files().folder, channel->channel.id);
                    !removed)
                    return cannot(removed.reason());
                terminal.err(
                    said(QT_TRANSLATE_NOOP("AlertsCommand", "alert channel removed: %1\n")).arg(label));
                return kFound;
            }
            // A desktop channel is sent to as it stands. A robot's goes through WithChannelSecrets
            // first, and if that fails nothing is sent.
            const Result<Channel> ready = channel->channel.kind == ChannelKind::Desktop
                                              ? Result<Channel>(channel->channel)
                                              : WithChannelSecrets(secrets, channel->channel);
            if (!ready)
                return refused(terminal, ready.reason());
            // The same words as 试发送 in the window: the channel's own answer.
            const Result<QString> answer =
                SendTestMessage(*ready, tracker->files().folder, AlertSendSettings(*tracker));
            if (!answer) {
                // The text may come from the other end and could repeat the address, so both the
                // failure here and the answer below pass through WithoutSecrets. It needs the
                // channel in ready, the one with its secrets filled in.
                terminal.err(u"shoprank-cli: %1\n"_s.arg(WithoutSecrets(answer.reason(), *ready)));
                return kSearchFailed;
            }
            terminal.err(WithoutSecrets(*answer, *ready) + u'\n');
            return kFound;
        }
        // Reached by an unknown action and by a known one with the wrong number of words, such as
        // "channels remove" without a label.
        return refused(terminal,
                       said(QT_TRANSLATE_NOOP("AlertsCommand",
                                              "alerts channels does list, add or remove L; alerts test L")));
    }
    if (what == u"rules") {
        const QString action = w.value(1, u"show"_s);
        const auto rules = ReadAlertRules(*store);
        if (!rules)
            return cannot(rules.reason());
        if (action == u"show" && w.size() <= 2)
            return showRules(options, terminal, *rules);
        // Only "set" is left at this point, and it takes no further words: everything to change
        // comes as options.
        if (action != u"set" || w.size() != 2)
            return refused(terminal,
                           said(QT_TRANSLATE_NOOP("AlertsCommand", "alerts rules does show or set")));
        // The changes are made on a copy of the whole set, which is saved in one call at the end.
        AlertRuleSet changed = *rules;
        // Leaving out --group and giving an empty one mean the same here: the rules of all checks.
        const QString group = options.group.value_or(QString());
        // Rules for a group no check is in are used by nothing yet: a mistyped name is said at once.
        if (!group.isEmpty() && !changed.groups.contains(group)) {
            // This only warns. The rules are saved all the same, so a group can be given its rules
            // before any check is put in it. A group that already has rules is not looked up.
            const auto groups = store->checkList().groups();
            if (!groups)
                return cannot(groups.reason());
            if (!groups->contains(group))
                terminal.err(said(QT_TRANSLATE_NOOP(
                                      "AlertsCommand",
                                      "shoprank-cli: no check is in the group “%1” (the list's groups: %2): "
                                      "these rules are used once one is\n"))
                                 .arg(group, groups->isEmpty()
                                                 ? said(QT_TRANSLATE_NOOP("AlertsCommand", "none"))
                                                 : groups->join(u", "_s)));
        }
        // A group without rules of its own starts from those of all checks.
        AlertRules r = group.isEmpty() ? changed.defaults : changed.rulesFor(group);
        // Each threshold has three cases: not given leaves the rule alone, 0 is how readArguments
        // passes "off" and clears it, and a positive number replaces it. So "--top 10" stores 10,
        // and "--top off" arrives as 0 and stores nullopt.
        if (options.topN)
            r.topN = *options.topN > 0 ? options.topN : std::nullopt;
        if (options.movedBy)
            r.movedBy = *options.movedBy > 0 ? options.movedBy : std::nullopt;
        if (options.rivalsTop)
            r.rivalsTop = *options.rivalsTop > 0 ? options.rivalsTop : std::nullopt;
        if (options.priceCut)
            r.priceCut = *options.priceCut > 0 ? options.priceCut : std::nullopt;
        // A switch that was not given is nullopt and keeps the present value; "off" arrives as
        // false and does overwrite it.
        r.newlyFound = options.newlyFound.value_or(r.newlyFound);
        r.lost = options.lost.value_or(r.lost);
        r.failed = options.failed.value_or(r.failed);
        (group.isEmpty() ? changed.defaults : changed.groups[group]) = r;
        // With --group, the entry saved is a full set of rules, not just the options given. A
        // later "rules set" without --group writes only the defaults and leaves that entry
        // untouched.
        if (Done saved = SaveAlertRules(*store, changed); !saved)
            return refused(terminal, saved.reason());
        // Shows the complete set after the change, in the format asked for, so the user sees what
        // now applies.
        return showRules(options, terminal, changed);
    }
    return refused(terminal, said(QT_TRANSLATE_NOOP("AlertsCommand", "alerts does channels, test or rules")));
}

namespace {

// Returns nullopt when the arguments are good, otherwise the message to show. Options read before
// the faulty one have already been filled in by then, so the options are of no use after a
// message.
std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    options.words = a.positional();
    if (a.given(Opt::Label)) {
        // Trimming comes first, so a label of blanks only counts as empty and is refused. size()
        // counts UTF-16 units, so a character outside the basic plane, such as most emoji, takes
        // two of the 60.
        options.label = a.value(Opt::Label).trimmed();
        if (options.label.isEmpty() || HasControlCharacter(options.label) || options.label.size() > 60)
            return QCoreApplication::translate("CliOptions",
                                               "--label takes a name of 1 to 60 characters, on one line");
    }
    // An unknown code is an error rather than a fall back to Chinese; that default applies in
    // addChannel, and only when the option is absent.
    if (a.given(Opt::Language)) {
        options.language = LanguageOfCode(a.value(Opt::Language));
        if (!options.language)
            return QCoreApplication::translate("CliOptions", "--language is zh_CN or en; not \"%1\"")
                .arg(a.value(Opt::Language));
    }
    // Pairs each option with the address of the field it fills, so one check serves all four. A
    // new threshold option needs a line here and one in the "rules set" branch.
    for (const auto &[o, target] :
         {std::pair{Opt::Top, &options.topN}, std::pair{Opt::Moved, &options.movedBy},
          std::pair{Opt::Rivals, &options.rivalsTop}, std::pair{Opt::PriceCut, &options.priceCut}}) {
        if (!a.given(o))
            continue;
        bool ok = false;
        const QString value = a.value(o);
        // For "off" toInt is not called and ok stays false, so the test below has to compare the
        // word before it looks at ok. A typed "0" converts well but is below 1 and is refused,
        // which leaves 0 in the field with the single meaning "off".
        const int n = value == u"off" ? 0 : value.toInt(&ok);
        if (value != u"off" && (!ok || n < 1 || n > kLargestThreshold))
            return QCoreApplication::translate("CliOptions", "--%1 takes a number from 1 to %2, or off")
                .arg(OptionName(o))
                .arg(kLargestThreshold);
        *target = n;
    }
    // Only the exact words "on" and "off" pass. The fields are optional, so an explicit "off"
    // stays distinct from an option that was not given.
    for (const auto &[o, target] :
         {std::pair{Opt::Found, &options.newlyFound}, std::pair{Opt::Lost, &options.lost},
          std::pair{Opt::Failed, &options.failed}}) {
        if (!a.given(o))
            continue;
        const QString value = a.value(o);
        if (value != u"on" && value != u"off")
            return QCoreApplication::translate("CliOptions", "--%1 is on or off; not \"%2\"")
                .arg(OptionName(o), value);
        *target = value == u"on";
    }
    return std::nullopt;
}

} // namespace

// Ties the command's name, help text, options, argument reader and run function together. The
// object is built on the first call and lives until the program ends, so the reference stays
// valid. The help texts are only marked for translation here, under "CliOptions", not the
// "AlertsCommand" context that said() uses.
const CliCommand &AlertsCommand() {
    static const CliCommand command{
        Command::Alerts,
        "alerts",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli alerts channels [list] [--format F]\n"
            "       shoprank-cli alerts channels add dingtalk|wecom|webhook|desktop --label L [--group G]\n"
            "                    [--seller NICK]... [--language zh_CN|en] [FILE]\n"
            "       shoprank-cli alerts channels remove L\n"
            "       shoprank-cli alerts test L\n"
            "       shoprank-cli alerts rules [show] [--format F]\n"
            "       shoprank-cli alerts rules set [--group G] [--top N|off] [--moved N|off] [--found "
            "on|off]\n"
            "                    [--lost on|off] [--failed on|off] [--rivals N|off] [--price-cut N|off]\n"
            "\n"
            "The alert channels and rules the window's 提醒设置 keeps. add reads the robot's address, and "
            "on\n"
            "a second line DingTalk's signing secret, from FILE or standard input, never from an argument;\n"
            "they are kept in the desktop's keyring, else secrets.json (readable by you only). A channel\n"
            "tells of every check, or of one group (--group) and of some shops (--seller, once per shop), "
            "in\n"
            "its language (--language, Chinese by default). test sends it a short message and says what it\n"
            "answered. rules set changes the rules given, of all checks or of one group; --rivals N tells "
            "when\n"
            "a shop entered or left the first N places, --price-cut N when a tracked shop cut the price of\n"
            "an item in the check's search by N percent or more (both off by default).\n"),
        {{Opt::Label},
         {Opt::Group,
          QT_TRANSLATE_NOOP(
              "CliOptions",
              "the channel tells of the checks of group G only; rules set: the rules of group G")},
         {Opt::Seller, QT_TRANSLATE_NOOP("CliOptions", "the channel tells of this shop (once per shop)")},
         {Opt::Language},
         {Opt::Top, QT_TRANSLATE_NOOP("CliOptions", "when a check enters or leaves the first N places")},
         {Opt::Moved},
         {Opt::Rivals},
         {Opt::PriceCut},
         {Opt::Found},
         {Opt::Lost},
         {Opt::Failed},
         {Opt::Format},
         {Opt::History},
         {Opt::Db}},
        nullptr,
        readArguments,
        RunAlertsCommand};
    return command;
}

} // namespace shoprank
