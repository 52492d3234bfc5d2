// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli checks: the stored list of checks, listed, added to, removed from, imported and exported.

#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "core/CheckFile.h"
#include "format/SafeText.h"
#include "gbk/Gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace shoprank {

using namespace Qt::StringLiterals;

// Carries out one checks action on the stored list, using the options that readArguments below has
// already tested. What was asked for (the list, the exported text) goes to terminal.out, while
// confirmations and complaints go to terminal.err, so a redirected output holds data alone. The
// failures met on the way return their own status at once; an action that ends well leaves the
// switch by break and reaches the test of the output at the end.
int RunChecks(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    // A plain pointer obtained from tracker, which therefore stays in scope until the function
    // returns.
    RankStore *store = tracker->store();
    // The one way out for a failing store: names the database file, written as the platform writes
    // paths, with the reason, and gives the exit status to return.
    auto cannot = [&](const QString &why) {
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), why);
    };
    // Tested before the switch because every action below uses store without asking again.
    if (!store)
        return cannot(tracker->storeProblem());
    // Built whatever the action is, but only add and remove read it. After "checks remove 12" no
    // keyword was given, and the number is compared instead.
    const Check given = CheckOf(options);
    switch (options.checksAction) {
    case ChecksAction::List: {
        // The optional is handed on as it is, so no --group at all stays distinct from --group "",
        // which names the empty group.
        const auto listed = store->checkList().listedChecks(options.group);
        if (!listed)
            return cannot(listed.reason());
        const bool csv = options.format == OutputFormat::Csv;
        if (options.format == OutputFormat::Json) {
            // One compact object per line rather than one array, so a reader can take the output
            // line by line, and an empty list prints nothing. The keys are fixed words, never
            // translated. The device has a field of its own only here, not in the CSV or the
            // table.
            QString lines;
            for (const ListedCheck &l : *listed)
                lines +=
                    QString::fromUtf8(
                        QJsonDocument(QJsonObject{{QStringLiteral("number"), l.id},
                                                  {QStringLiteral("keyword"), l.check.keyword()},
                                                  {QStringLiteral("mode"), ModeWord(l.check.mode())},
                                                  {QStringLiteral("device"), DeviceWord(l.check.device())},
                                                  {QStringLiteral("seller"), l.check.seller()},
                                                  {QStringLiteral("group"), l.group}})
                            .toJson(QJsonDocument::Compact)) +
                    u'\n';
            terminal.out(lines);
        } else {
            // The heading is the first row, so rows is never empty, even for an empty list. CSV
            // headings are fixed English words that a script can rely on in any language; those of
            // the table are for people and are translated.
            std::vector<QStringList> rows{csv ? QStringList{QStringLiteral("number"),
                                                            QStringLiteral("keyword"), QStringLiteral("mode"),
                                                            QStringLiteral("seller"), QStringLiteral("group")}
                                              : QStringList{QCoreApplication::translate("Cli", "number"),
                                                            QCoreApplication::translate("Cli", "keyword"),
                                                            QCoreApplication::translate("Cli", "mode"),
                                                            QCoreApplication::translate("Cli", "seller"),
                                                            QCoreApplication::translate("Cli", "group")}};
            // The mode follows the same split as the headings: the fixed word in CSV, the readable
            // text in the table.
            for (const ListedCheck &l : *listed)
                rows.push_back({QString::number(l.id), l.check.keyword(),
                                csv ? ModeWord(l.check.mode()) : CheckModeText(l.check), l.check.seller(),
                                l.group});
            QString text;
            if (csv) {
                // The mark has to stand before the first record, so text starts with it and the
                // records are appended. Only CSV looks at --bom; JSON and the table leave it out.
                text = options.bom ? terminal.byteOrderMark() : QString();
                for (const QStringList &row : rows)
                    text += CsvRecord(row);
            } else {
                text = TextTable(rows);
            }
            terminal.out(text);
        }
        break;
    }
    case ChecksAction::Add: {
        // Without --group the check is stored under the empty name, which is how the list writes
        // "no group".
        const auto id = store->checkList().addCheck(given, options.group.value_or(QString()));
        if (!id)
            return cannot(id.reason());
        // The number is filled in first, then the three texts in a single call. The single call
        // matters: a keyword that itself contains "%3" is then left as typed, where chained calls
        // would replace it with the next text.
        terminal.err(QCoreApplication::translate("Cli", "check %1 in the list: %2 (%3), %4\n")
                         .arg(*id)
                         .arg(given.keyword(), CheckModeText(given), given.seller()));
        break;
    }
    case ChecksAction::Remove: {
        // The list is read whole, since a number or a check may belong to any group.
        const auto listed = store->checkList().listedChecks();
        if (!listed)
            return cannot(listed.reason());
        // A number above 0 selects by id, anything else by comparing the whole check. "checks
        // remove 12" looks for id 12; "checks remove --seller NICK KEYWORD" looks for the check
        // equal to given, so the mode has to agree as well as the keyword and the shop. The first
        // match ends the search.
        const auto found = std::find_if(listed->begin(), listed->end(), [&](const ListedCheck &l) {
            return options.checkNumber > 0 ? l.id == options.checkNumber : l.check == given;
        });
        if (found == listed->end()) {
            terminal.err(QCoreApplication::translate("Cli", "shoprank-cli: no such check in the list\n"));
            return kNotFound;
        }
        // found points into the list read before the removal, so the keyword, mode and seller are
        // still there for the message once the stored check is gone.
        if (Done removed = store->checkList().removeCheck(found->id); !removed)
            return cannot(removed.reason());
        terminal.err(QCoreApplication::translate("Cli", "removed from the list: %1 (%2), %3\n")
                         .arg(found->check.keyword(), CheckModeText(found->check), found->check.seller()));
        break;
    }
    case ChecksAction::Import: {
        // ReadListFile can set the status through the pointer, and it is returned unchanged when
        // reading fails.
        int status = kFound;
        const Result<std::vector<Check>> read = ReadListFile(options.file, &status);
        if (!read) {
            // The trouble here is with the file to import, so the reason is printed without the
            // database's name, which cannot() would add.
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(read.reason()));
            return status;
        }
        // The whole file goes to the store in one call, and every check of it gets the same group.
        // The result is the count of new ones: 10 checks read with 7 new means that 3 added
        // nothing to the list.
        const auto added = store->checkList().addChecks(*read, options.group.value_or(QString()));
        if (!added)
            return cannot(added.reason());
        terminal.err(QCoreApplication::translate("Cli", "%1 checks read, %2 new in the list\n")
                         .arg(read->size())
                         .arg(*added));
        break;
    }
    case ChecksAction::Group: {
        // Here options.group is where the checks go, not a filter, so the whole list is read and
        // the choice is made below.
        const auto listed = store->checkList().listedChecks();
        if (!listed)
            return cannot(listed.reason());
        // A number that is not in the list stops the command before anything moves: the agency may have
        // mistyped it.
        for (const qint64 n : options.checkNumbers)
            if (std::none_of(listed->begin(), listed->end(),
                             [n](const ListedCheck &l) { return l.id == n; })) {
                terminal.err(QCoreApplication::translate(
                                 "Cli", "shoprank-cli: no check %1 in the list; nothing moved\n")
                                 .arg(n));
                // The status is that of a bad argument, although it can be told only now, with the
                // list at hand.
                return kBadArguments;
            }
        // Pointers into listed, which is not changed while they are in use. The loop goes over the
        // list and not over the numbers, so "checks group 3 3 G" picks check 3 once. readArguments
        // lets exactly one way of picking through, which is why the last branch may take
        // options.seller as given.
        std::vector<const ListedCheck *> picked;
        for (const ListedCheck &l : *listed)
            if (!options.checkNumbers.empty()
                    ? std::find(options.checkNumbers.begin(), options.checkNumbers.end(), l.id) !=
                          options.checkNumbers.end()
                    : (options.fromGroup ? l.group == *options.fromGroup
                                         : l.check.seller() == options.seller))
                picked.push_back(&l);
        // Numbers cannot lead here, as each was found in the list above; that leaves two messages,
        // for a group and for a shop.
        if (picked.empty()) {
            terminal.err((options.fromGroup
                              ? QCoreApplication::translate(
                                    "Cli", "shoprank-cli: no check in the group “%1”; nothing moved\n")
                              : QCoreApplication::translate(
                                    "Cli", "shoprank-cli: no check of the shop “%1”; nothing moved\n"))
                             .arg(options.fromGroup ? *options.fromGroup : options.seller));
            return kBadArguments;
        }
        int moved = 0;
        for (const ListedCheck *l : picked) {
            // A check already in the target group is neither written nor counted: of 5 picked with
            // 2 there already, 3 are moved. When all are there, 0 are moved and the command still
            // succeeds.
            if (l->group == *options.group)
                continue;
            // The check is passed back as it was and only its group differs. A failure ends the
            // loop at once, so the checks after it keep their group.
            if (Done updated = store->checkList().updateCheck(l->id, l->check, *options.group); !updated)
                return cannot(updated.reason());
            ++moved;
        }
        terminal.err((moved == 1 ? QCoreApplication::translate("Cli", "1 check moved to the group “%2”\n")
                                 : QCoreApplication::translate("Cli", "%1 checks moved to the group “%2”\n"))
                         .arg(moved)
                         .arg(*options.group));
        break;
    }
    case ChecksAction::Export: {
        // --group narrows the export just as it narrows the list.
        const auto listed = store->checkList().listedChecks(options.group);
        if (!listed)
            return cannot(listed.reason());
        std::vector<Check> checks;
        // Only the check is kept, not its number or group. To bring exported checks back into a
        // group, give --group to the import.
        for (const ListedCheck &l : *listed)
            checks.push_back(l.check);
        terminal.out(CheckFileText(checks));
        break;
    }
    }
    // Asked once, after the last write: a list cut short, by a full disk for instance, must not
    // end with the status of success.
    return terminal.outFailed() ? OutputFailed(terminal) : kFound;
}

namespace {

// Reads the words after "checks" and tests them. Returns nothing when they are in order, else the
// text of the complaint. parse in CliCommand.cpp calls it after the shared options are read, so
// options.group and options.seller are already filled in.
std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    static const std::pair<const char *, ChecksAction> actions[] = {
        {"list", ChecksAction::List},     {"add", ChecksAction::Add},       {"remove", ChecksAction::Remove},
        {"import", ChecksAction::Import}, {"export", ChecksAction::Export}, {"group", ChecksAction::Group}};
    // Trimmed like every group name read from the command line, since RunChecks compares it with
    // the stored names exactly.
    if (a.given(Opt::FromGroup))
        options.fromGroup = a.value(Opt::FromGroup).trimmed();
    // "checks" alone lists them.
    const QStringList &positional = a.positional();
    const QString word = positional.value(0, u"list"_s);
    const auto action = std::find_if(std::begin(actions), std::end(actions),
                                     [&](const auto &x) { return word == QLatin1String(x.first); });
    if (action == std::end(actions))
        return QCoreApplication::translate(
                   "CliOptions", "checks does list, add, remove, import, export or group; not \"%1\"")
            .arg(word);
    options.checksAction = action->second;
    // mid(1) of an empty list is an empty list, so "checks" alone goes on exactly as "checks list"
    // does.
    const QStringList rest = positional.mid(1);
    switch (options.checksAction) {
    case ChecksAction::List:
    case ChecksAction::Export:
        return NothingMore(rest);
    case ChecksAction::Group: {
        // checks group NUMBER… GROUP, or --seller NICK GROUP, or --from-group G GROUP.
        if (rest.isEmpty())
            return QCoreApplication::translate("CliOptions", "checks group takes the group to move to last");
        // The last word is the target and replaces whatever --group had set. In "checks group 3 5
        // Summer" the group is Summer and the numbers are 3 and 5. An empty last word is allowed
        // and means no group. The word did not pass through the shared reading, so it is trimmed
        // and tested for control characters here.
        options.group = rest.constLast().trimmed();
        if (HasControlCharacter(*options.group))
            return QCoreApplication::translate("CliOptions", "the group holds a control character");
        for (const QString &number : rest.mid(0, rest.size() - 1)) {
            bool ok = false;
            // ok is false for a word such as "3x" and for a number too large for 64 bits; 0 and
            // negative numbers parse and are refused by the second test.
            const qint64 n = number.toLongLong(&ok);
            if (!ok || n < 1)
                return QCoreApplication::translate("CliOptions", "a check is given by its number in the list "
                                                                 "(shoprank-cli checks list); not \"%1\"")
                    .arg(number);
            options.checkNumbers.push_back(n);
        }
        // Counts the ways of picking in use. "checks group 5" takes 5 as the target, which leaves
        // none, and "checks group 3 --seller NICK G" has two; both are refused.
        if (int(!options.checkNumbers.empty()) + int(a.sellerGiven()) + int(options.fromGroup.has_value()) !=
            1)
            return QCoreApplication::translate(
                "CliOptions",
                "pick the checks by their numbers, --seller NICK or --from-group G: one of them");
        return std::nullopt;
    }
    case ChecksAction::Import:
        if (rest.size() != 1)
            return QCoreApplication::translate("CliOptions", "checks import takes one file");
        options.file = rest.front();
        return std::nullopt;
    case ChecksAction::Remove:
        // A single word without a shop is a number; with a shop it is a keyword. "checks remove
        // 2024" means check 2024, while "checks remove --seller NICK 2024" means the keyword
        // "2024".
        if (!a.sellerGiven() && rest.size() == 1) {
            bool number = false;
            options.checkNumber = rest.front().toLongLong(&number);
            if (!number || options.checkNumber < 1)
                return QCoreApplication::translate(
                    "CliOptions",
                    "checks remove takes the number checks list shows, or --seller NICK KEYWORD");
            return std::nullopt;
        }
        // Naming a check by its shop and keyword follows the same rules as adding one.
        [[fallthrough]];
    case ChecksAction::Add:
        if (!a.sellerGiven())
            return QCoreApplication::translate(
                "CliOptions", "--seller NICK or --item ID is required: the shop or the item to look for");
        if (rest.size() != 1)
            return QCoreApplication::translate("CliOptions", "give one keyword; quote one with blanks in it");
        options.keyword = rest.front();
        // The complaint, if there is one, is the result as it stands. The nick needs no test here,
        // because readShared has put it through the same function.
        return CheckTextRefused(options.keyword, KeywordWord());
    }
    return std::nullopt;
}

} // namespace

// The object is a local static, built at the first call, so its address stays good for the table
// of commands in CliCommand.cpp, which keeps pointers.
const CliCommand &ChecksCommand() {
    // The texts are only marked for translation here and are looked up when the help is printed,
    // in the language then in use. The options listed are the ones the parser will accept for this
    // command; a text beside one replaces its general description in the help. The nullptr means
    // that nothing follows the option table.
    static const CliCommand command{
        Command::Checks,
        "checks",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli checks list [--group G] [--format F]\n"
            "       shoprank-cli checks add --seller NICK | --item ID|LINK [--popular] [--group G] KEYWORD\n"
            "       shoprank-cli checks remove NUMBER | --seller NICK | --item ID [--popular] KEYWORD\n"
            "       shoprank-cli checks import [--group G] FILE\n"
            "       shoprank-cli checks export [--group G]\n"
            "       shoprank-cli checks group NUMBER... | --seller NICK | --from-group G  GROUP\n"
            "\n"
            "The stored list of checks, which the window's 我的关键词 shows and shoprank-cli batch runs\n"
            "without a file. import reads a batch file (\"-\": standard input) and adds the checks not\n"
            "listed yet; export prints the list in the same format. group moves checks to GROUP (\"\" for\n"
            "none): those numbered, those of a shop, or those of another group.\n"
            "\n"
            "--item tracks one item (宝贝) by its number or its link (item.htm?id=NUMBER): its rank is "
            "where\n"
            "that item appears, whatever its title or shop became. It is kept as \"item:NUMBER\" where a\n"
            "shop's nick would be, and --seller item:NUMBER names it too (trend, rivals, notes, batch "
            "files).\n"),
        {{Opt::Seller},
         {Opt::Item},
         {Opt::Popular},
         {Opt::Device},
         {Opt::Group,
          QT_TRANSLATE_NOOP("CliOptions",
                            "the group of the checks added or imported, or of those listed or exported")},
         {Opt::FromGroup, QT_TRANSLATE_NOOP("CliOptions", "group: the checks of group G")},
         {Opt::Format},
         {Opt::Bom},
         {Opt::History},
         {Opt::Db}},
        nullptr,
        readArguments,
        RunChecks};
    return command;
}

} // namespace shoprank
