// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliCommand.h"

#include "base/Vocabulary.h"
#include "core/CheckFile.h"
#include "format/SafeText.h"
#include "gbk/Gbk.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// An option as every command knows it: its names, the name of its value when it takes one, and what it
// does (translatable, "CliOptions").
struct OptionDeclaration {
    // What declared() searches by, so each option has one row in kOptions.
    Opt option;
    // The order counts: the last name is taken as the long one, by which the parser is asked for
    // values and which OptionName returns.
    const char *names; // "o,output": a short name first, when it has one
    // Being set or not decides three things at once: whether the parser expects a value, whether
    // the help shows one, and whether commandIn skips the word after the option.
    const char *value; // nullptr: it takes none
    // Used in the help unless the command brings a text of its own for the option. It may contain
    // line breaks, which optionTable indents.
    const char *about;
};

// Every option of every command, declared once.
const OptionDeclaration kOptions[] = {
    {Opt::Seller, "seller", QT_TRANSLATE_NOOP("CliOptions", "NICK"),
     QT_TRANSLATE_NOOP("CliOptions", "the shop's nick, exactly as the marketplace writes it")},
    {Opt::Item, "item", QT_TRANSLATE_NOOP("CliOptions", "ID|LINK"),
     QT_TRANSLATE_NOOP("CliOptions",
                       "an item by its number or its link (item.htm?id=NUMBER), in place of a shop")},
    {Opt::Popular, "popular", nullptr,
     QT_TRANSLATE_NOOP("CliOptions", "search the popular-items ordering (人气宝贝)")},
    {Opt::Device, "device", "computer|phone",
     QT_TRANSLATE_NOOP("CliOptions",
                       "the buyers' device searched on: computer (the default) or phone (无线端)")},
    {Opt::Host, "host", QT_TRANSLATE_NOOP("CliOptions", "HOST:PORT"),
     QT_TRANSLATE_NOOP("CliOptions",
                       "the marketplace's search host (default: the layout's, s.taobao.com built in)")},
    {Opt::Pages, "pages", "N", QT_TRANSLATE_NOOP("CliOptions", "stop after N pages (default: all)")},
    {Opt::Format, "format", "F", QT_TRANSLATE_NOOP("CliOptions", "table (default), csv or json")},
    {Opt::Bom, "bom", nullptr,
     QT_TRANSLATE_NOOP("CliOptions", "begin CSV with a UTF-8 byte-order mark, for Excel and WPS")},
    {Opt::History, "history", QT_TRANSLATE_NOOP("CliOptions", "FILE"),
     QT_TRANSLATE_NOOP("CliOptions",
                       "the history file (GBK, the window's format); without it history.txt in the\n"
                       "data folder: beside the program when a file can be made there, else\n"
                       "~/.local/share/ShopRank. The database and pages/ go beside the history.")},
    {Opt::Db, "db", QT_TRANSLATE_NOOP("CliOptions", "FILE"),
     QT_TRANSLATE_NOOP("CliOptions", "the rank database (default: shoprank.sqlite beside the history)")},
    {Opt::Central, "central", "URL",
     QT_TRANSLATE_NOOP("CliOptions",
                       "the shared store, postgresql://user@host:port/dbname[?sslmode=require]\n"
                       "(default: central= in shoprank.conf beside the history)")},
    {Opt::Local, "local", nullptr,
     QT_TRANSLATE_NOOP("CliOptions", "this machine's database only, even when a shared store is configured")},
    {Opt::Since, "since", "YYYY-MM-DD", QT_TRANSLATE_NOOP("CliOptions", "only what came from that day on")},
    {Opt::Group, "group", "G", QT_TRANSLATE_NOOP("CliOptions", "the checks of group G only")},
    {Opt::Layout, "layout", QT_TRANSLATE_NOOP("CliOptions", "FILE"),
     QT_TRANSLATE_NOOP("CliOptions", "read with the layout file FILE instead of the layout in use")},
    {Opt::Rows, "rows", nullptr, QT_TRANSLATE_NOOP("CliOptions", "every row of every check too")},
    {Opt::Shard, "shard", "K/N",
     QT_TRANSLATE_NOOP("CliOptions",
                       "only the checks whose place in the file (counting from 0) modulo N is K-1")},
    {Opt::ChangesOnly, "changes-only", nullptr,
     QT_TRANSLATE_NOOP("CliOptions",
                       "only the checks that moved (see --threshold), were newly found, lost, could\n"
                       "not be told or failed; nothing at all when none did")},
    {Opt::Threshold, "threshold", "N",
     QT_TRANSLATE_NOOP("CliOptions", "how many places count as a move (default 1)")},
    {Opt::Notify, "notify", QT_TRANSLATE_NOOP("CliOptions", "[desktop]"),
     QT_TRANSLATE_NOOP("CliOptions",
                       "after the run, one message of what moved to the alert channels set up in\n"
                       "the window (提醒设置), by its rules; what cannot be sent waits for the\n"
                       "next run. --notify desktop: the same as a desktop notification")},
    {Opt::Scheduled, "scheduled", nullptr,
     QT_TRANSLATE_NOOP("CliOptions",
                       "a run of the schedule (the systemd timer, cron): after the marketplace\n"
                       "blocked a run it waits, 30 minutes and longer, and says until when")},
    {Opt::Output, "o,output", QT_TRANSLATE_NOOP("CliOptions", "FILE"),
     QT_TRANSLATE_NOOP("CliOptions",
                       "the workbook (.xlsx); a file of that name is replaced once the new one is whole")},
    {Opt::At, "at", QT_TRANSLATE_NOOP("CliOptions", "TIME"),
     QT_TRANSLATE_NOOP("CliOptions", "the note's local time, YYYY-MM-DD or YYYY-MM-DDTHH:MM (default: now)")},
    {Opt::All, "all", nullptr, QT_TRANSLATE_NOOP("CliOptions", "a note on every check (the default)")},
    {Opt::Label, "label", "L", QT_TRANSLATE_NOOP("CliOptions", "the channel's name")},
    {Opt::Language, "language", "zh_CN|en",
     QT_TRANSLATE_NOOP("CliOptions", "the language of the channel's messages (default: Chinese)")},
    {Opt::Top, "top", "N|off", QT_TRANSLATE_NOOP("CliOptions", "the first N places")},
    {Opt::Moved, "moved", "N|off", QT_TRANSLATE_NOOP("CliOptions", "when a rank moved by N places or more")},
    {Opt::Rivals, "rivals", "N|off",
     QT_TRANSLATE_NOOP("CliOptions", "when a shop entered or left the first N places (off by default)")},
    {Opt::PriceCut, "price-cut", "N|off",
     QT_TRANSLATE_NOOP("CliOptions",
                       "when a tracked shop cut a price by N percent or more (off by default)")},
    {Opt::Found, "found", "on|off",
     QT_TRANSLATE_NOOP("CliOptions", "when a shop is found that was not before")},
    {Opt::Lost, "lost", "on|off", QT_TRANSLATE_NOOP("CliOptions", "when a shop is no longer found")},
    {Opt::Failed, "failed", "on|off",
     QT_TRANSLATE_NOOP("CliOptions", "when a check failed or could not be told")},
    {Opt::Yes, "yes", nullptr, QT_TRANSLATE_NOOP("CliOptions", "change without asking first")},
    {Opt::FromGroup, "from-group", "G", QT_TRANSLATE_NOOP("CliOptions", "the checks of group G")},
};

// Gives the row of an option. The search result is used without a test for the end of the table,
// so a new Opt needs its row in kOptions before any command lists it.
const OptionDeclaration &declared(Opt option) {
    return *std::find_if(std::begin(kOptions), std::end(kOptions),
                         [&](const OptionDeclaration &d) { return d.option == option; });
}

// "o,output" gives "o" and "output"; a lone "seller" gives one entry, which is then both the first
// and the last.
QStringList namesOf(const OptionDeclaration &d) {
    return QString::fromLatin1(d.names).split(u',');
}

// A value name is what tells Qt that the option takes a value. The description stays empty because
// the help is put together by CliUsage and not by the parser.
QCommandLineOption parserOption(const OptionDeclaration &d) {
    const QStringList names = namesOf(d);
    return d.value ? QCommandLineOption(names, QString(), QString::fromLatin1(d.value))
                   : QCommandLineOption(names);
}

// Looks up a text that was marked with QT_TRANSLATE_NOOP. The context has to be the one used in
// the marking; a text without a translation, such as the value name "N", comes back unchanged.
QString translated(const char *text) {
    return QCoreApplication::translate("CliOptions", text);
}

// "--group G", "-o, --output FILE": as --help shows an option.
QString shown(const OptionDeclaration &d) {
    QStringList names;
    // One letter gets one dash and a longer name two, the same rule by which commandIn builds the
    // words it compares.
    for (const QString &name : namesOf(d))
        names << (name.size() == 1 ? u"-"_s : u"--"_s) + name;
    QString text = names.join(u", "_s);
    if (d.value)
        text += u' ' + translated(d.value);
    return text;
}

// The option table of --help: each option at the left, what it does beside it; a line break in a text
// goes on under the text.
QString optionTable(const std::vector<std::pair<QString, QString>> &rows) {
    // The descriptions begin after kColumn + 2 = 20 columns, the 2 being the indent in front of
    // the names.
    constexpr int kColumn = 18;
    QString table;
    for (const auto &[name, about] : rows) {
        QString line = u"  "_s + name;
        // A name too long for the column has what it does on the line below. The column is counted as a
        // terminal shows it: a Chinese value name (文件) is two columns a character.
        const int width = DisplayWidth(line);
        // "  --pages N" is 11 columns wide and gets 9 blanks, which makes 20. "  --device
        // computer|phone" is 25 wide, so its text starts on the next line after 20 blanks. A width
        // of exactly 20 goes to the next line too; otherwise name and text would touch.
        line += width < kColumn + 2 ? QString(kColumn + 2 - width, u' ') : u'\n' + QString(kColumn + 2, u' ');
        // replace() changes the string it is called on, and about is a const reference, hence the
        // copy.
        table += line + QString(about).replace(u'\n', u'\n' + QString(kColumn + 2, u' ')) + u'\n';
    }
    return table;
}

// The command is the first word that is no option nor an option's value: options may stand before it
// (shoprank-cli --layout L.json parse page.html). Which options take a value is read from their
// declarations, never from a second list.
const CliCommand &commandIn(QStringList &args) {
    // Every option of every command is considered, as the command is not known yet. A long name is
    // listed with one dash as well, because the parser is set to accept "-seller NICK". --notify
    // is left out since its value may be missing: in "--notify batch" the next word is the
    // command.
    QStringList takesValue;
    for (const OptionDeclaration &d : kOptions)
        if (d.value && d.option != Opt::Notify)
            for (const QString &name : namesOf(d))
                takesValue << (name.size() == 1 ? u"-"_s : u"--"_s) + name << u"-"_s + name;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &word = args[i];
        // The first word that is not an option settles the matter. A lone "-" counts as such a
        // word, and "--" ends the options.
        if (word == u"--"_s || !word.startsWith(u'-') || word == u"-"_s) {
            for (const CliCommand *command : CliCommands())
                if (word == QLatin1String(command->name)) {
                    // Taken out of the caller's list, so that the positional arguments begin with
                    // the command's own words. word refers to the removed entry and must not be
                    // read after this.
                    args.removeAt(i);
                    return *command;
                }
            // No later word is tried, so a command's name further on stays an ordinary argument.
            break;
        }
        // Skips the value, so that in "--layout parse" the file name is not taken for a command.
        // "--layout=L.json" is not in the list and needs no skip, as its value is in the same
        // word.
        if (takesValue.contains(word))
            ++i;
    }
    // Without a command word the program searches, and args is left as it was.
    return SearchCommand();
}

// "--notify desktop" as one word, "--notify=desktop"; a bare "--notify" as "--notify=channels": the
// parser knows no option whose value may be left out.
QStringList notifyAsOneWord(QStringList args) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        // What follows "--" is positional, so a "--notify" there has to stay as typed.
        if (args[i] == u"--"_s)
            break;
        if (args[i] != u"--notify"_s)
            continue;
        // Only the exact word "desktop" is drawn in. "--notify desktop list.txt" becomes
        // "--notify=desktop list.txt", while "--notify list.txt" becomes "--notify=channels
        // list.txt" and the file remains an argument. A form already joined with "=" is passed
        // over.
        if (i + 1 < args.size() && args[i + 1] == u"desktop"_s) {
            args[i] = u"--notify=desktop"_s;
            args.removeAt(i + 1);
        } else {
            args[i] = u"--notify=channels"_s;
        }
    }
    return args;
}

// The options every command that takes them reads alike: where things are kept, the output, the
// marketplace, and the check (its shop or item, its ordering, its group, since when).
std::optional<QString> readShared(const CliArguments &a, const CliCommand &command, CliOptions &options) {
    // An option the command does not take reads as not given, which lets one function serve all
    // commands: its flag is false and its block is skipped. The first problem found is returned as
    // text; no value means that all is in order.
    options.popular = a.given(Opt::Popular);
    options.bom = a.given(Opt::Bom);
    options.local = a.given(Opt::Local);
    if (a.given(Opt::Device)) {
        const auto device = DeviceOfWord(a.value(Opt::Device));
        if (!device)
            return QCoreApplication::translate("CliOptions", "--device is computer or phone; not \"%1\"")
                .arg(a.value(Opt::Device));
        options.device = *device;
    }
    if (a.given(Opt::Host)) {
        const QString value = a.value(Opt::Host);
        if (!IsHostAndPort(value))
            return QCoreApplication::translate(
                       "CliOptions",
                       "--host takes a host name or address, with an optional :port; not \"%1\"")
                .arg(value);
        options.host = value.toStdString();
    }
    if (a.given(Opt::Pages)) {
        bool ok = false;
        // Both tests are needed: "abc" or a number too large for an int leaves ok false, while "0"
        // parses well and is refused for being below 1.
        options.pages = a.value(Opt::Pages).toInt(&ok);
        if (!ok || options.pages < 1)
            return QCoreApplication::translate("CliOptions",
                                               "--pages takes a whole number of at least 1; not \"%1\"")
                .arg(a.value(Opt::Pages));
    }
    if (a.given(Opt::Format)) {
        const QString value = a.value(Opt::Format);
        if (value == u"table")
            options.format = OutputFormat::Table;
        else if (value == u"csv")
            options.format = OutputFormat::Csv;
        else if (value == u"json")
            options.format = OutputFormat::Json;
        else
            return QCoreApplication::translate("CliOptions", "--format is table, csv or json; not \"%1\"")
                .arg(value);
    }
    // The two file options share one rule, so each is paired with the field it fills. An empty
    // value, as in "--history=", is refused rather than taken as if the option were absent, and
    // the message takes the option's name from its declaration.
    for (const auto &[file, target] :
         {std::pair{Opt::History, &options.historyFile}, std::pair{Opt::Db, &options.databaseFile}}) {
        if (!a.given(file))
            continue;
        *target = a.value(file);
        if (target->isEmpty())
            return QCoreApplication::translate("CliOptions", "--%1 needs a file name")
                .arg(namesOf(declared(file)).constFirst());
    }
    if (a.given(Opt::Central)) {
        options.central = a.value(Opt::Central);
        if (options.central.isEmpty())
            return QCoreApplication::translate("CliOptions", "--central needs an address");
    }
    if (a.given(Opt::Since)) {
        // A day that does not exist, such as 30 February, gives an invalid date and is refused
        // along with text that is no date.
        const QDate date = QDate::fromString(a.value(Opt::Since), Qt::ISODate);
        if (!date.isValid())
            return QCoreApplication::translate("CliOptions", "--since takes a date as YYYY-MM-DD; not \"%1\"")
                .arg(a.value(Opt::Since));
        options.since = date;
    }
    if (a.given(Opt::Group)) {
        // The optional is set even when the name is empty, so a command can tell "--group ''" from
        // no --group at all. Trimming comes before the test for control characters, so a tab or
        // line break at either end is dropped instead of refused.
        options.group = a.value(Opt::Group).trimmed();
        // A batch's "--group=" with nothing after it is a slip, not a wish for the checks without a group.
        if (command.command == Command::Batch && options.group->isEmpty())
            return QCoreApplication::translate("CliOptions", "--group needs the name of a group");
        if (HasControlCharacter(*options.group))
            return QCoreApplication::translate("CliOptions", "the group holds a control character");
    }
    if (a.given(Opt::Layout)) {
        options.layoutFile = a.value(Opt::Layout);
        if (options.layoutFile.isEmpty())
            return QCoreApplication::translate("CliOptions", "--layout needs a file name");
    }
    if (a.given(Opt::Seller)) {
        // Every nick is tested, and before they are counted, so a bad nick is reported ahead of a
        // repeated option.
        options.sellers = a.values(Opt::Seller);
        for (const QString &nick : options.sellers)
            if (const auto problem = CheckTextRefused(nick, NickWord()))
                return *problem;
        // sellers keeps all the nicks, for alerts, the one command that may repeat --seller. For
        // the others the next test makes sure that seller is the only one.
        options.seller = options.sellers.constLast();
        if (options.sellers.size() > 1 && command.command != Command::Alerts)
            return QCoreApplication::translate("CliOptions", "give --seller once");
    }
    if (a.given(Opt::Item)) {
        // An item is looked for where a shop would be: "item:NUMBER" in the seller's place.
        if (a.given(Opt::Seller))
            return QCoreApplication::translate("CliOptions", "give --seller NICK or --item ID, not both");
        const auto id = ItemIdFromInput(a.value(Opt::Item));
        if (!id)
            return QCoreApplication::translate("CliOptions",
                                               "--item takes an item's number or its link with ?id=NUMBER");
        // From here on an item looks like a shop: "--item 123" gives the seller "item:123". Both
        // fields are set, so code that reads either one finds the same name.
        options.seller = Check::ItemSeller(*id).nick;
        options.sellers = {options.seller};
    }
    return std::nullopt;
}

// Turns the words into options, or into the text of a complaint. The order matters: the command
// has to be found first, since it decides which options the parser knows; then come help and
// version, the shared options, and last the command's own reading.
std::variant<CliOptions, QString> parse(const QStringList &arguments) {
    CliOptions options;
    QStringList args = arguments;
    const CliCommand &command = commandIn(args);
    options.command = command.command;
    if (command.command == Command::Batch)
        args = notifyAsOneWord(args);

    const QCommandLineOption help(QStringList{u"help"_s, u"h"_s}, QString());
    const QCommandLineOption version(QStringList{u"version"_s}, QString());
    QCommandLineParser parser;
    // Makes "-seller NICK" mean "--seller NICK". In Qt's default mode it would be read as a row of
    // one-letter options, and the one-dash names in commandIn would be wrong.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help);
    parser.addOption(version);
    // Only this command's options are added. One that belongs to another command is therefore an
    // unknown option, and the parser's own message refuses it.
    for (const OptionUse &use : command.options)
        parser.addOption(parserOption(declared(use.option)));
    // Qt takes the first word for the program's name, so one is put in front; without it the first
    // real argument would be lost. parse() reports a failure, where process() would end the
    // program.
    if (!parser.parse(QStringList{u"shoprank-cli"_s} + args))
        return parser.errorText();
    // Asked before any value is tested, so "--device tv --help" prints the help and not a
    // complaint about the device. options.command is already set and tells whose help is wanted.
    if (parser.isSet(help)) {
        options.help = true;
        return options;
    }
    if (parser.isSet(version)) {
        options.version = true;
        return options;
    }
    const CliArguments read(parser);
    // Has to come before command.read, which builds on its results: the reading of checks
    // overwrites options.group for "checks group", for instance.
    if (const auto problem = readShared(read, command, options))
        return *problem;
    // A command without words or options of its own to read may leave this null.
    if (command.read)
        if (const auto problem = command.read(read, options))
            return *problem;
    return options;
}

} // namespace

// Qt's parser cannot be copied, so it is held by reference and has to outlive this object. The
// positional arguments are fetched here once, which means parse() must already have run.
CliArguments::CliArguments(const QCommandLineParser &parser)
    : m_parser(parser), m_positional(parser.positionalArguments()) {}

// The names are those the user typed: after "-o FILE" the list has "o" and not "output", so both
// are looked for. Asking for the names, rather than for one option, also works for an option that
// was never added to the parser.
bool CliArguments::given(Opt option) const {
    // An option this command does not take is never set (the parser refused it).
    return m_parser.optionNames().contains(namesOf(declared(option)).constLast()) ||
           m_parser.optionNames().contains(namesOf(declared(option)).constFirst());
}

// Empty both when the option is absent and when its value is empty, so callers that care ask
// given() first. The long name finds the value even if the short one was typed. For a repeated
// option Qt returns the last value.
QString CliArguments::value(Opt option) const {
    return given(option) ? m_parser.value(namesOf(declared(option)).constLast()) : QString();
}

// All values of a repeated option, in the order given; an empty list when it is absent.
QStringList CliArguments::values(Opt option) const {
    return given(option) ? m_parser.values(namesOf(declared(option)).constLast()) : QStringList();
}

// The one table of commands: commandIn looks for the typed word in it and CommandOf for the enum
// value, so a command left out cannot be reached by its name. It keeps addresses, so each function
// named here has to return an object that lives on, as the static in ChecksCommand does. Being a
// local static, the table is built at the first call and does not depend on the order in which
// files are initialised.
const std::vector<const CliCommand *> &CliCommands() {
    static const std::vector<const CliCommand *> commands{
        &SearchCommand(), &BatchCommand(),    &TrendCommand(),   &ChangesCommand(),
        &ParseCommand(),  &SyncCommand(),     &ChecksCommand(),  &ReportCommand(),
        &NotesCommand(),  &LayoutCommand(),   &SessionCommand(), &TrackCommand(),
        &AlertsCommand(), &ScheduleCommand(), &ConfigCommand(),  &RivalsCommand()};
    return commands;
}

// The iterator points to a pointer, hence the two stars. As in declared(), the result is used
// without a test, so every Command needs its entry in CliCommands().
const CliCommand &CommandOf(Command command) {
    const auto &all = CliCommands();
    return **std::find_if(all.begin(), all.end(), [&](const CliCommand *c) { return c->command == command; });
}

// Puts together the --help text of one command: its usage, the table of its options, and a closing
// text if it has one. The table comes from the same list that parse gives to the parser, so help
// and parser agree on the options.
QString CliUsage(Command command) {
    const CliCommand &declaration = CommandOf(command);
    std::vector<std::pair<QString, QString>> rows;
    for (const OptionUse &use : declaration.options) {
        const OptionDeclaration &d = declared(use.option);
        // The command's own wording wins over the general one. For checks, --group reads "the
        // group of the checks added or imported, or of those listed or exported" and not "the
        // checks of group G only".
        rows.emplace_back(shown(d), translated(use.about ? use.about : d.about));
    }
    // --version and --help have no row in kOptions, as parse adds them itself, so their lines are
    // written by hand. Every command accepts --version, but only the help of the default command
    // mentions it.
    if (command == Command::Search)
        rows.emplace_back(u"--version"_s,
                          QCoreApplication::translate("CliOptions", "print the program's version"));
    rows.emplace_back(u"--help, -h"_s, QCoreApplication::translate("CliOptions", "print this text"));
    // The usage of checks ends with a line break already, so the one added here leaves a blank
    // line before "Options:".
    QString text = translated(declaration.usage) + u'\n' +
                   QCoreApplication::translate("CliOptions", "Options:") + u'\n' + optionTable(rows);
    if (declaration.after)
        text += u'\n' + translated(declaration.after);
    return text;
}

// The way in from outside: turns the result of parse into a Result, with a complaint as its
// failure. The arguments come without the program's name, because commandIn starts at the first
// entry and parse adds a name itself.
Result<CliOptions> ParseCliArguments(const QStringList &arguments) {
    auto parsed = parse(arguments);
    if (auto *problem = std::get_if<QString>(&parsed))
        return Fail(*problem);
    return std::get<CliOptions>(std::move(parsed));
}

// The long name without dashes: "output", not "o", for Opt::Output.
QString OptionName(Opt option) {
    return namesOf(declared(option)).constLast();
}

} // namespace shoprank
