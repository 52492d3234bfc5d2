// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliOptions.h"

#include "core/CheckFile.h"
#include "gbk/Gbk.h"
#include "notify/AlertRules.h"
#include "store/Overview.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// An option, with the name of its value when it takes one. (The usage texts are written out whole below.)
QCommandLineOption option(const char *name, const char *value = nullptr) {
    // The value name decides the kind of option. Qt treats an option without one as a bare flag,
    // so "--popular=x" is refused, and one with a value name as needing a value. parse() reads
    // that name back through valueName() when it works out which words to skip. The description
    // stays empty because the parser's generated help is not used.
    const QStringList names{QString::fromLatin1(name)};
    return value ? QCommandLineOption(names, QString(), QString::fromLatin1(value))
                 : QCommandLineOption(names);
}

// Returns the command for an exact, case-sensitive match. A word that is no command is not an
// error: parse() leaves it in place, where it can serve as the keyword of a plain search, so
// "Batch" is looked for as a keyword while "batch" is a command.
std::optional<Command> commandNamed(const QString &word) {
    // "search" has an entry too, though a search needs no command word. It lets a keyword spelled
    // like a command be searched: in "search trend --seller NICK" the first word is taken as the
    // command and "trend" stays the keyword.
    static const std::pair<const char *, Command> names[] = {
        {"batch", Command::Batch},   {"trend", Command::Trend},       {"changes", Command::Changes},
        {"parse", Command::Parse},   {"sync", Command::Sync},         {"search", Command::Search},
        {"checks", Command::Checks}, {"report", Command::Report},     {"notes", Command::Notes},
        {"layout", Command::Layout}, {"session", Command::Session},   {"track", Command::Track},
        {"alerts", Command::Alerts}, {"schedule", Command::Schedule}, {"config", Command::Config},
        {"rivals", Command::Rivals}};
    for (const auto &[name, command] : names)
        if (word == QLatin1String(name))
            return command;
    return std::nullopt;
}

// A keyword or a nick the marketplace and the history file can take.
std::optional<QString> checkText(const QString &text, const QString &what) {
    // The sense turns round here: a valid text gives nullopt and a bad one gives the reason.
    // Callers can therefore write "if (const auto problem = checkText(...))" and return the
    // problem as it is. `what` is the noun the reason uses for the text, such as NickWord() or
    // KeywordWord().
    if (Done valid = CheckTextProblem(text, what); !valid)
        return valid.reason();
    return std::nullopt;
}

} // namespace

bool IsHostAndPort(const QString &text) {
    // A label is one alphanumeric, optionally followed by up to 61 inner characters and a closing
    // alphanumeric, so at most 1 + 61 + 1 = 63 characters. Only the port's digits are captured, as
    // group 1; the other groups are non-capturing so that this index holds. The expression is
    // static, so it is built on the first call and reused.
    static const QRegularExpression form(
        QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(?:\\.(?:[A-Za-z0-9](?:[A-Za-z0-9-]"
                       "{0,61}[A-Za-z0-9])?))*"
                       "(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch() || text.size() > 260)
        return false;
    // Group 1 is empty when no port was written, and the name alone is then enough. A colon
    // without digits never gets this far, since the expression wants at least one digit after it.
    if (match.capturedLength(1) > 0) {
        // At most five digits reach toInt, so it cannot overflow. The range test is still needed:
        // "99999" and "0" both fit the expression but are no usable ports.
        const int port = match.captured(1).toInt();
        return port >= 1 && port <= 65535;
    }
    return true;
}

// Gives the whole help text of a command. Nothing ties these texts to the options parse()
// registers, so a changed option, default or limit has to be changed in both places. A new command
// needs an entry in commandNamed(), a text here, its options in parse(), and a case for its
// positional words.
QString CliUsage(Command command) {
    // There is no default case on purpose to keep: compilers that check switches over enums can
    // then point out a command without a text. At run time such a command would drop out of the
    // switch and get the general text at the end.
    switch (command) {
    case Command::Batch:
        // The English text is itself the key of its translation, together with the context
        // "CliOptions". If a single character changes, an existing translation no longer matches
        // and Qt shows the English instead. The text also has to remain a literal inside the call
        // for Qt's extraction tool to find it.
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli batch [options] [FILE]\n"
            "\n"
            "Runs the checks of FILE (\"-\": standard input), one after another: one check a line, keyword "
            "and\n"
            "seller nick and optionally \"popular\", separated by tabs; lines starting with # and blank "
            "lines\n"
            "are skipped. Without FILE, the stored list of checks (shoprank-cli checks, the window's\n"
            "我的关键词) is run. Prints one summary line per check.\n"
            "\n"
            "  --group G         of the stored list, only the checks of group G\n"
            "  --seller NICK     of the stored list, only the checks of shop NICK\n"
            "  --format F        table (default), csv or json (one JSON object a line)\n"
            "  --rows            every row of every check too\n"
            "  --shard K/N       only the checks whose place in the file (counting from 0) modulo N is K-1\n"
            "  --changes-only    only the checks that moved (see --threshold), were newly found, lost, "
            "could\n"
            "                    not be told or failed; nothing at all when none did\n"
            "  --threshold N     how many places count as a move (default 1)\n"
            "  --notify          after the run, one message of what moved to the alert channels set up in\n"
            "                    the window (提醒设置), by its rules; what cannot be sent waits for the\n"
            "                    next run\n"
            "  --notify desktop  the same as a desktop notification\n"
            "  --scheduled       a run of the schedule (the systemd timer, cron): after the marketplace\n"
            "                    blocked a run it waits, 30 minutes and longer, and says until when\n"
            "  --host, --pages, --history, --db, --central, --bom: as for a single check\n"
            "\n"
            "Exit status: 0 every seller found, 1 some not found, 3 some check failed (the others still "
            "ran),\n"
            "4 some seller not found where a page could not be read right; 2 bad arguments or a malformed\n"
            "line; 130 or 143 when interrupted. A message that could not be sent does not change it.\n");
    case Command::Trend:
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli trend --seller NICK [--popular] [--since YYYY-MM-DD] [--format F] KEYWORD\n"
            "\n"
            "Prints the stored searches of KEYWORD for NICK, oldest first: time, best rank (empty when not\n"
            "found), all ranks, pages read, how it ended, whether a page could not be read right, machine.\n"
            "Reads the shared store when one is configured (--local: the local database only).\n");
    case Command::Changes:
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli changes [--since YYYY-MM-DD] [--seller NICK] [--format F]\n"
            "\n"
            "For every keyword, mode and seller in the database: the last search, its best rank and how it\n"
            "moved since the comparable search before it. Fetches nothing.\n");
    case Command::Parse:
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli parse [--seller NICK] [--layout LAYOUT] [--format F] FILE\n"
            "\n"
            "Reads a page saved by ShopRank or by a browser (FILE, \"-\": standard input) and prints what\n"
            "ShopRank reads from it: its kind, its page count, its items with their ranks, the seller's "
            "rows,\n"
            "and whether it is suspect and why. Fetches nothing and writes no history. The page is read\n"
            "with the layout in use (shoprank-cli layout show), or with the layout file LAYOUT.\n");
    // The actions listed here are the ones parse() accepts for layout, where a bare "layout" means
    // "layout show". The version 0 of "use" is within the range parse() allows; negative numbers
    // are not.
    case Command::Layout:
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli layout show\n"
            "       shoprank-cli layout check FILE\n"
            "       shoprank-cli layout update\n"
            "       shoprank-cli layout history\n"
            "       shoprank-cli layout use VERSION\n"
            "\n"
            "A layout says how the marketplace is searched and how its pages are read. show prints the\n"
            "layout in use and why: layout= in shoprank.conf, else layout.json in the data folder, else the\n"
            "newest one adopted from the layout feed (layout_feed=), else the built-in one; it is the\n"
            "starting point for a new one. check reads FILE as a layout and names the field that is wrong.\n"
            "update looks at the layout feed now: a newer signed layout is used once it reads the pages the\n"
            "one in use could not. history lists the layouts adopted from the feed and those refused; use\n"
            "goes back to one of them (0: the built-in one). Exit status: 0 done, 1 refused, 2 a wrong\n"
            "argument, 3 the feed could not be reached.\n");
    case Command::Session:
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli session signin\n"
            "       shoprank-cli session set [FILE]\n"
            "       shoprank-cli session export FILE\n"
            "       shoprank-cli session import FILE\n"
            "       shoprank-cli session show\n"
            "       shoprank-cli session clear\n"
            "\n"
            "The marketplace answers searches to signed-in visitors. signin opens the marketplace's sign-in\n"
            "page in ShopRank's own browser: scan its code with the marketplace's phone app. Without a\n"
            "display the page is written as a picture (its path is printed) and the command waits until the\n"
            "code is scanned, or 5 minutes. export writes the session to FILE (readable by you only) and\n"
            "import reads one, to move it from a desktop to a server. set reads your browser's cookies for\n"
            "the marketplace from FILE or standard input instead: the Cookie header of a search page (from "
            "the\n"
            "browser's developer tools) or a cookies.txt file. They are kept like the alert robots' secrets\n"
            "(the desktop's keyring, else secrets.json, readable by you only) and sent only to the search\n"
            "host of the layout. show tells whether a session is set and when a page last accepted it,\n"
            "never its value; clear forgets it.\n");
    case Command::Track:
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli track [list] [--format F]\n"
            "       shoprank-cli track add NICK\n"
            "       shoprank-cli track remove NICK\n"
            "\n"
            "The shops tracked beside every check, as the window's 跟踪此店铺 keeps them: each\n"
            "search keeps their rows whatever their rank, 排名走势 draws them, and --price-cut\n"
            "watches their prices.\n");
    case Command::Sync:
        return QCoreApplication::translate(
            "CliOptions", "usage: shoprank-cli sync [--db FILE] [--central URL]\n"
                          "\n"
                          "Sends every search the shared store does not have yet, oldest first.\n");
    // The group form puts its target last, and parse() relies on that position: all words before
    // the last are read as check numbers.
    case Command::Checks:
        return QCoreApplication::translate(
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
            "files).\n");
    // The words after "alerts" are not judged by parse(), which hands them on in order. The values
    // of the options named here are checked there: a number or off, on or off, the language, and
    // the label's length.
    case Command::Alerts:
        return QCoreApplication::translate(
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
            "an item in the check's search by N percent or more (both off by default).\n");
    case Command::Schedule:
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli schedule [show] [--format F]\n"
            "       shoprank-cli schedule set HH:MM[,HH:MM...] | every Nh  [--group G]\n"
            "       shoprank-cli schedule off\n"
            "       shoprank-cli schedule timer on|off\n"
            "\n"
            "The schedule the window's 定时查询 keeps: every day at set times, or every N hours (1, 2, 3, "
            "4,\n"
            "6, 8 or 12) from midnight, of all checks or of one group. show says it in words with its next\n"
            "time, the system timer and, after a blocked run, until when scheduled runs wait. timer on\n"
            "installs the systemd user timer that runs the checks while the window is closed (as the\n"
            "window's tick box does); off removes it.\n");
    // The upper limit of 100 stated here is repeated in the message parse() gives when --top is
    // off, so the two need to agree.
    case Command::Rivals:
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli rivals --seller NICK [--popular] [--top N] [--since YYYY-MM-DD] [--format "
            "F]\n"
            "                    KEYWORD\n"
            "\n"
            "Who holds the first places of the check's searches: the shops of the top N (10 by default, at\n"
            "most 100) of each search read whole, and which of them entered or left since the search "
            "before.\n");
    case Command::Config:
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli config export FILE\n"
            "       shoprank-cli config import [--yes] FILE\n"
            "\n"
            "Carries the list of checks with their groups, the alert rules, the channels and the schedule\n"
            "to another machine as one JSON file (see the README). The channels' addresses and secrets are\n"
            "never in it: import asks for each on a terminal, or reads lines of LABEL<tab>ADDRESS[<tab>\n"
            "SECRET] from standard input. import says what it will change and asks first, unless --yes.\n");
    case Command::Report:
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli report -o FILE.xlsx [--group G] [--since YYYY-MM-DD] [--local] [NUMBER...]\n"
            "       shoprank-cli report -o FILE.xlsx [--since YYYY-MM-DD] [--local] --seller NICK "
            "[--popular] "
            "KEYWORD...\n"
            "\n"
            "Writes the rank database as an Excel workbook: an overview of the checks, every search, the "
            "notes,\n"
            "and a line chart per check with the tracked shops beside it. Which checks: the whole list "
            "(without\n"
            "a list, every check in the database); with --group G, the checks of that group; NUMBER..., the\n"
            "checks of those numbers in the list (shoprank-cli checks list); --seller NICK KEYWORD..., "
            "those\n"
            "keywords of NICK, listed or not.\n"
            "\n"
            "  -o, --output FILE  the workbook (.xlsx); a file of that name is replaced once the new one is "
            "whole\n"
            "  --since DATE       only the searches and notes from DATE on; the overview still looks at all\n"
            "  --local            this machine's database only, even when a shared store is configured\n"
            "  --history, --db, --central: as for a single check\n"
            "\n"
            "Reads the shared store when one is configured (every machine's searches and notes), with this\n"
            "machine's list and tracked shops. Exit status: 0 written, 2 bad arguments, 3 the database could "
            "not\n"
            "be read or the workbook could not be written.\n");
    // --all is the default because a note with neither a seller nor a group set is one for every
    // check; parse() uses the option only to refuse a contradictory choice.
    case Command::Notes:
        return QCoreApplication::translate(
            "CliOptions",
            "usage: shoprank-cli notes add [--at YYYY-MM-DD[THH:MM]] [--seller NICK [--popular] KEYWORD | "
            "--group G | --all] TEXT\n"
            "       shoprank-cli notes list [--since YYYY-MM-DD] [--format F] [--local]\n"
            "       shoprank-cli notes remove ID\n"
            "\n"
            "Dated notes of what the seller did (换主图, 开直通车, 降价 10 元), drawn on the trend's chart "
            "and\n"
            "kept in the workbook: for one check (--seller NICK KEYWORD), a group of the list (--group G) "
            "or\n"
            "every check (--all, the default). TEXT is the rest of the line. add prints the new note's id; "
            "--at\n"
            "gives its local time (default now; a date alone is its midnight). list prints the notes oldest\n"
            "first, every machine's when a shared store is configured (--local: this machine's only). "
            "remove\n"
            "takes an id as list prints it, or enough of its start to tell it from the others. Notes go to "
            "the\n"
            "shared store as searches do: at once when it answers, else with the next run or shoprank-cli "
            "sync.\n");
    // Search leaves the switch to reach the general text below, which doubles as the help of the
    // program as a whole because a plain search has no command word.
    case Command::Search:
        break;
    }
    return QCoreApplication::translate(
        "CliOptions",
        "usage: shoprank-cli [options] --seller NICK KEYWORD\n"
        "       shoprank-cli batch|checks|trend|changes|report|notes|parse|sync|layout|session ...\n"
        "       (shoprank-cli COMMAND --help)\n"
        "\n"
        "Fetches every result page of KEYWORD from the marketplace, prints every item with its rank, and\n"
        "tells where the shop NICK stands and how that moved since the last check.\n"
        "\n"
        "  --seller NICK     the shop's nick, exactly as the marketplace writes it\n"
        "  --popular         search the popular-items ordering (人气宝贝)\n"
        "  --host HOST:PORT  the marketplace's search host (default: the layout's, s.taobao.com built in)\n"
        "  --pages N         stop after N pages (default: all)\n"
        "  --format F        table (default), csv or json\n"
        "  --bom             begin CSV with a UTF-8 byte-order mark, for Excel and WPS\n"
        "  --history FILE    the history file (GBK, the window's format); without it history.txt in the\n"
        "                    data folder: beside the program when a file can be made there, else\n"
        "                    ~/.local/share/ShopRank. The database and pages/ go beside the history.\n"
        "  --db FILE         the rank database (default: shoprank.sqlite beside the history)\n"
        "  --central URL     the shared store, postgresql://user@host:port/dbname[?sslmode=require]\n"
        "                    (default: central= in shoprank.conf beside the history)\n"
        "  --version         print the program's version\n"
        "  --help, -h        print this text\n"
        "\n"
        "Exit status: 0 the shop was found, 1 it was not, 2 bad arguments, 3 a page could not be fetched or\n"
        "was no result page, 4 not found where a page could not be read right (no verdict), 130 or 143\n"
        "when interrupted by Ctrl-C or SIGTERM.\n");
}

namespace {

// "--notify desktop" as one word, "--notify=desktop"; a bare "--notify" as "--notify=channels": the
// parser knows no option whose value may be left out.
QStringList notifyAsOneWord(QStringList args) {
    // The list is changed while it is walked, so the size is read afresh in each round. Rewriting
    // does not end the loop: a second "--notify" is handled as well.
    for (qsizetype i = 0; i < args.size(); ++i) {
        // After "--" the words are plain arguments by convention, so a file really called
        // "--notify" stays as it is.
        if (args[i] == QStringLiteral("--"))
            break;
        if (args[i] != QStringLiteral("--notify"))
            continue;
        // Only the exact word "desktop" is drawn in as the value. In "--notify checks.txt" the
        // file stays a separate word and the option becomes "--notify=channels". A batch file
        // named desktop therefore has to stand elsewhere, or be written as "./desktop".
        if (i + 1 < args.size() && args[i + 1] == QStringLiteral("desktop")) {
            args[i] = QStringLiteral("--notify=desktop");
            // The word after is dropped because it now lives inside the joined option; left
            // behind, it would be read as the batch file.
            args.removeAt(i + 1);
        } else {
            args[i] = QStringLiteral("--notify=channels");
        }
    }
    return args;
}

// Works in four stages whose order matters: find and remove the command word, register that
// command's options, check the option values, then read the positional words in the light of both.
// The first problem ends it, returned as a QString ready to show; a CliOptions comes back only
// when all checks passed. Nothing is opened or fetched here, so file names are taken without
// looking whether the files exist.
std::variant<CliOptions, QString> parse(const QStringList &arguments) {
    CliOptions options;
    // A copy, because the command word is taken out of it and --notify is rewritten before the
    // parser sees it.
    QStringList args = arguments;
    // "help" stands first and "h" second; the parser accepts either, and isSet() below answers for
    // both spellings.
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")}, QString());
    const QCommandLineOption version(QStringList{QStringLiteral("version")}, QString());
    const QCommandLineOption seller = option("seller", "NICK");
    const QCommandLineOption popular = option("popular");
    const QCommandLineOption host = option("host", "HOST");
    const QCommandLineOption pages = option("pages", "N");
    const QCommandLineOption format = option("format", "F");
    const QCommandLineOption bom = option("bom");
    const QCommandLineOption rows = option("rows");
    const QCommandLineOption history = option("history", "FILE");
    const QCommandLineOption db = option("db", "FILE");
    const QCommandLineOption central = option("central", "URL");
    const QCommandLineOption local = option("local");
    const QCommandLineOption shard = option("shard", "K/N");
    const QCommandLineOption changesOnly = option("changes-only");
    const QCommandLineOption threshold = option("threshold", "N");
    const QCommandLineOption since = option("since", "YYYY-MM-DD");
    const QCommandLineOption group = option("group", "G");
    const QCommandLineOption notify = option("notify", "TO");
    const QCommandLineOption scheduled = option("scheduled");
    // Built by hand rather than with option(), which knows one name only. The short name comes
    // first, and that matters: given() compares the first name alone, so this option is looked up
    // with parser.isSet() instead.
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("FILE"));
    const QCommandLineOption at = option("at", "TIME");
    const QCommandLineOption all = option("all");
    const QCommandLineOption layout = option("layout", "FILE");
    const QCommandLineOption label = option("label", "L");
    const QCommandLineOption language = option("language", "zh_CN|en");
    const QCommandLineOption top = option("top", "N|off");
    const QCommandLineOption moved = option("moved", "N|off");
    const QCommandLineOption rivalsOption = option("rivals", "N|off");
    const QCommandLineOption priceCut = option("price-cut", "N|off");
    const QCommandLineOption found = option("found", "on|off");
    const QCommandLineOption lost = option("lost", "on|off");
    const QCommandLineOption failed = option("failed", "on|off");
    const QCommandLineOption yes = option("yes");
    const QCommandLineOption fromGroup = option("from-group", "G");
    const QCommandLineOption item = option("item", "ID|LINK");

    // The command is the first word that is no option nor an option's value: options may stand before it
    // as after it, as with git ("--history H checks add ..."). Which options take a value is read from
    // their declarations above, never from a second list.
    QStringList takesValue;
    // Flags are listed along with the rest, and the test on valueName() sorts them out. A new
    // option with a value has to be added here too: otherwise, when it stands before the command,
    // its value would be taken for the first plain word and the command after it would not be
    // recognised. Each name is stored with one dash as well as two, since the parser below accepts
    // "-seller NICK" like "--seller NICK".
    for (const QCommandLineOption *o :
         {&seller, &host,      &pages,       &format,    &history, &db,           &central,
          &shard,  &threshold, &since,       &group,     &notify,  &output,       &at,
          &layout, &label,     &language,    &top,       &moved,   &rivalsOption, &priceCut,
          &found,  &lost,      &failed,      &fromGroup, &item,    &popular,      &bom,
          &rows,   &local,     &changesOnly, &scheduled, &all,     &yes})
        if (!o->valueName().isEmpty())
            for (const QString &name : o->names())
                takesValue << (name.size() == 1 ? u"-"_s : u"--"_s) + name << u"-"_s + name;
    // Traced for "--history H checks add": "--history" takes a value, so "H" is skipped; "checks"
    // is the first plain word, becomes the command and is removed, leaving "--history H add".
    // Written as "--history=H" the option is a single word that is not in takesValue, so nothing
    // after it is skipped.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &word = args[i];
        // The search ends at the first plain word whether or not it names a command. Thus only one
        // word can be the command: in "search batch" the second stays a keyword. "--" ends it as
        // well, so "-- trend" keeps "trend" as an argument, and a lone "-" counts as a plain word
        // because it stands for standard input.
        if (word == u"--"_s || !word.startsWith(u'-') || word == u"-"_s) {
            if (const auto command = commandNamed(word)) {
                options.command = *command;
                // The command must go, or it would turn up as the first positional word and be
                // read as a keyword, a file or an action.
                args.removeAt(i);
            }
            break;
        }
        if (takesValue.contains(word))
            ++i;
    }
    // Without a command word this is the value CliOptions starts with. From here on it decides
    // which options are known and what the positional words mean.
    const Command command = options.command;
    // Batch alone registers --notify. For other commands the word is left as typed, so the parser
    // can refuse it under the name the user wrote.
    if (command == Command::Batch)
        args = notifyAsOneWord(args);

    QCommandLineParser parser;
    // Without this mode Qt would take "-seller" as a cluster of one-letter options. It has to
    // agree with the single-dash spellings put into takesValue above.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help);
    parser.addOption(version);
    // An option outside its command's list is unknown to the parser, which turns a misplaced one
    // into an error instead of ignoring it. The checks further down may then ask after any option
    // without asking first which command runs.
    switch (command) {
    case Command::Search:
        parser.addOptions({seller, item, popular, host, pages, format, bom, history, db, central});
        break;
    case Command::Batch:
        // --seller filters the stored list here and does not name a shop to look up, so it is
        // optional, and --item is not offered.
        parser.addOptions({host, pages, format, bom, rows, history, db, central, shard, changesOnly,
                           threshold, group, notify, scheduled, seller});
        break;
    case Command::Checks:
        parser.addOptions({seller, item, popular, group, format, bom, history, db, fromGroup});
        break;
    case Command::Alerts:
        // --seller may be repeated for this command, since a channel can be for several shops; the
        // check below refuses a repeat for the others.
        parser.addOptions({label, group, seller, language, top, moved, rivalsOption, priceCut, found, lost,
                           failed, format, history, db});
        break;
    case Command::Schedule:
        parser.addOptions({group, format, history, db});
        break;
    case Command::Config:
        parser.addOptions({yes, format, history, db});
        break;
    case Command::Rivals:
        parser.addOptions({seller, item, popular, top, since, format, bom, history, db, central, local});
        break;
    case Command::Trend:
        parser.addOptions({seller, item, popular, since, format, bom, history, db, central, local});
        break;
    case Command::Changes:
        parser.addOptions({seller, since, format, bom, history, db, central, local});
        break;
    case Command::Parse:
        // --history names where the other commands keep their files; parse keeps none, but takes it as
        // every command does.
        parser.addOptions({seller, format, bom, layout, history});
        break;
    case Command::Layout:
        // update may try a newer layout on a fresh search: on the host searched.
        parser.addOptions({history, host});
        break;
    case Command::Session:
        // The session is for the search host: the layout's, or the one searched instead.
        parser.addOptions({history, host});
        break;
    case Command::Track:
        parser.addOptions({format, history, db});
        break;
    case Command::Sync:
        parser.addOptions({history, db, central});
        break;
    case Command::Report:
        parser.addOptions({output, seller, popular, group, since, history, db, central, local});
        break;
    case Command::Notes:
        parser.addOptions(
            {at, seller, item, popular, group, all, since, format, bom, history, db, central, local});
        break;
    }
    // Qt skips the first word as the program's name, so one is put in front; without it the first
    // real argument would be lost. parse() is used rather than process() because process() prints
    // and ends the program by itself, while here the message has to go back to the caller. A bad
    // option is reported even when --help stands beside it.
    if (!parser.parse(QStringList{QStringLiteral("shoprank-cli")} + args))
        return parser.errorText();
    // An option this command does not take is never set (and the parser refused it above).
    const QStringList taken = parser.optionNames();
    // --item names what --seller would, so it counts as given wherever the seller is asked for.
    auto given = [&](const QCommandLineOption &o) {
        // The list of names is searched instead of calling isSet(), which warns when asked about
        // an option that was never registered. The seller is recognised by its address, so `o`
        // must be the very `seller` object declared above; a copy would lose the rule about
        // --item. Code that needs to know whether --seller itself was typed has to look in
        // `taken`.
        return taken.contains(o.names().constFirst()) ||
               (&o == &seller && taken.contains(item.names().constFirst()));
    };
    // Help and version are answered before any value is checked, so "trend --help" works without
    // the seller and keyword a trend needs. The command is already set, which lets the caller
    // choose the matching usage text.
    if (parser.isSet(help)) {
        options.help = true;
        return options;
    }
    if (parser.isSet(version)) {
        options.version = true;
        return options;
    }

    // Plain flags: their presence is the value. For a command that does not take one, given() is
    // false and the field becomes false.
    options.popular = given(popular);
    options.bom = given(bom);
    options.rows = given(rows);
    options.local = given(local);
    options.changesOnly = given(changesOnly);
    options.scheduled = given(scheduled);
    if (given(host)) {
        const QString value = parser.value(host);
        if (!IsHostAndPort(value))
            return QCoreApplication::translate(
                       "CliOptions",
                       "--host takes a host name or address, with an optional :port; not \"%1\"")
                .arg(value);
        options.host = value.toStdString();
    }
    if (given(pages)) {
        bool ok = false;
        // toInt() clears ok for text, for an empty value and for a number too large for an int, so
        // all of these end in the same message as 0 and negative numbers.
        options.pages = parser.value(pages).toInt(&ok);
        if (!ok || options.pages < 1)
            return QCoreApplication::translate("CliOptions",
                                               "--pages takes a whole number of at least 1; not \"%1\"")
                .arg(parser.value(pages));
    }
    // The names are matched exactly, so "CSV" is refused. Without the option the format CliOptions
    // starts with is kept.
    if (given(format)) {
        const QString value = parser.value(format);
        if (value == QStringLiteral("table"))
            options.format = OutputFormat::Table;
        else if (value == QStringLiteral("csv"))
            options.format = OutputFormat::Csv;
        else if (value == QStringLiteral("json"))
            options.format = OutputFormat::Json;
        else
            return QCoreApplication::translate("CliOptions", "--format is table, csv or json; not \"%1\"")
                .arg(value);
    }
    // Both options follow one rule: the value is stored and an empty one, as in "--db=", is
    // refused. Left unset, the field stays empty, so an accepted empty value could not be told
    // from an option never given.
    for (const auto &[file, target] :
         {std::pair{&history, &options.historyFile}, std::pair{&db, &options.databaseFile}}) {
        if (!given(*file))
            continue;
        *target = parser.value(*file);
        if (target->isEmpty())
            return QCoreApplication::translate("CliOptions", "--%1 needs a file name")
                .arg(file->names().constFirst());
    }
    // Only an empty address is refused here; its form is not looked at.
    if (given(central)) {
        options.central = parser.value(central);
        if (options.central.isEmpty())
            return QCoreApplication::translate("CliOptions", "--central needs an address");
    }
    if (given(shard)) {
        // One to six digits on either side keep both numbers within an int, so toInt() needs no
        // check of its own.
        static const QRegularExpression form(QStringLiteral("^([0-9]{1,6})/([0-9]{1,6})$"));
        const QRegularExpressionMatch m = form.match(parser.value(shard));
        // A value that does not fit becomes 0/0 and is caught by the same range test as a wrong
        // pair. "0/3" fails on K, "4/3" because K is above N, and "3/3" passes.
        const int k = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int n = m.hasMatch() ? m.captured(2).toInt() : 0;
        if (n < 1 || k < 1 || k > n)
            return QCoreApplication::translate("CliOptions", "--shard takes K/N with 1 <= K <= N; not \"%1\"")
                .arg(parser.value(shard));
        // K is kept counting from 1, as typed. By the rule in the usage text, "2/3" stands for the
        // places 1, 4, 7 and so on, counting from 0, and whoever applies the shard has to subtract
        // the one.
        options.shard = Shard{k, n};
    }
    // A move of 0 places would be no move, hence the lower limit of 1.
    if (given(threshold)) {
        bool ok = false;
        options.threshold = parser.value(threshold).toInt(&ok);
        if (!ok || options.threshold < 1)
            return QCoreApplication::translate("CliOptions",
                                               "--threshold takes a whole number of at least 1; not \"%1\"")
                .arg(parser.value(threshold));
    }
    // A well-formed date that does not exist, such as 2024-02-30, gives an invalid QDate and is
    // refused like any other wrong text.
    if (given(since)) {
        const QDate date = QDate::fromString(parser.value(since), Qt::ISODate);
        if (!date.isValid())
            return QCoreApplication::translate("CliOptions", "--since takes a date as YYYY-MM-DD; not \"%1\"")
                .arg(parser.value(since));
        options.since = date;
    }
    if (given(group)) {
        // The group is optional in the type's sense: unset means none was asked for, while an
        // empty name is a request of its own. Code that tests options.group therefore tests
        // whether it was given, not whether it has text. Blanks around the name are cut before the
        // checks.
        options.group = parser.value(group).trimmed();
        // A batch's "--group=" with nothing after it is a slip, not a wish for the checks without a group.
        if (command == Command::Batch && options.group->isEmpty())
            return QCoreApplication::translate("CliOptions", "--group needs the name of a group");
        // Checked after trimming, so a line break at the end of the name is simply cut off, while
        // a tab or line break inside it is refused.
        if (HasControlCharacter(*options.group))
            return QCoreApplication::translate("CliOptions", "the group holds a control character");
    }
    // The values have normally passed through notifyAsOneWord(), which makes "channels" of a bare
    // option. Typing "--notify=channels" in full works the same way, and any other word after the
    // equals sign is refused.
    if (given(notify)) {
        const QString value = parser.value(notify);
        if (value == QStringLiteral("channels"))
            options.notify = NotifyTarget::Channels;
        else if (value == QStringLiteral("desktop"))
            options.notify = NotifyTarget::Desktop;
        else
            return QCoreApplication::translate("CliOptions", "--notify takes nothing, or desktop; not \"%1\"")
                .arg(value);
    }
    if (given(layout)) {
        options.layoutFile = parser.value(layout);
        if (options.layoutFile.isEmpty())
            return QCoreApplication::translate("CliOptions", "--layout needs a file name");
    }
    // Looks in `taken` and not through given(), which is also true for --item. With --item alone
    // the list of nicks would be empty, and constLast() below must not be called on an empty list.
    if (taken.contains(seller.names().constFirst())) {
        options.sellers = parser.values(seller);
        // Every nick is checked, not just the last, because the alerts command uses the whole
        // list.
        for (const QString &nick : options.sellers)
            if (const auto problem = checkText(nick, NickWord()))
                return *problem;
        // `seller` and `sellers` are filled together: commands for one shop read the first, those
        // for several the second. The repeat is refused after the nicks are checked, so a bad nick
        // is reported first.
        options.seller = options.sellers.constLast();
        if (options.sellers.size() > 1 && command != Command::Alerts)
            return QCoreApplication::translate("CliOptions", "give --seller once");
    }
    // Here given() and `taken` agree, as the special rule is for the seller only.
    if (given(item)) {
        // An item is looked for where a shop would be: "item:NUMBER" in the seller's place.
        if (taken.contains(seller.names().constFirst()))
            return QCoreApplication::translate("CliOptions", "give --seller NICK or --item ID, not both");
        const auto id = ItemIdFromInput(parser.value(item));
        if (!id)
            return QCoreApplication::translate("CliOptions",
                                               "--item takes an item's number or its link with ?id=NUMBER");
        // Both fields are filled as --seller would fill them, so the code after this needs no case
        // of its own for items. The name is not passed through checkText(), as it is built from a
        // parsed number rather than taken from the user.
        options.seller = Check::ItemSeller(*id).nick;
        options.sellers = {options.seller};
    }
    options.yes = given(yes);
    if (given(label)) {
        // Trimmed first, so a label of blanks alone counts as empty and blanks at the ends do not
        // use up the 60 characters.
        options.label = parser.value(label).trimmed();
        if (options.label.isEmpty() || HasControlCharacter(options.label) || options.label.size() > 60)
            return QCoreApplication::translate("CliOptions",
                                               "--label takes a name of 1 to 60 characters, on one line");
    }
    if (given(language)) {
        // The result is tested before anything uses it: an unknown code leaves it unset and ends
        // in the message.
        options.language = LanguageOfCode(parser.value(language));
        if (!options.language)
            return QCoreApplication::translate("CliOptions", "--language is zh_CN or en; not \"%1\"")
                .arg(parser.value(language));
    }
    // Four options with one form, "N|off", each paired with the field it fills. A field is left
    // unset when its option is absent, which lets a change of the rules tell "leave as it is" from
    // "switch off".
    for (const auto &[o, target] :
         {std::pair{&top, &options.topN}, std::pair{&moved, &options.movedBy},
          std::pair{&rivalsOption, &options.rivalsTop}, std::pair{&priceCut, &options.priceCut}}) {
        if (!given(*o))
            continue;
        bool ok = false;
        const QString value = parser.value(*o);
        // "off" is stored as 0. A typed 0 is refused by the range test, so 0 in the field can only
        // have come from "off". In that case `ok` stays false, which is why the test below first
        // asks whether the value was "off".
        const int n = value == u"off" ? 0 : value.toInt(&ok);
        if (value != u"off" && (!ok || n < 1 || n > kLargestThreshold))
            return QCoreApplication::translate("CliOptions", "--%1 takes a number from 1 to %2, or off")
                .arg(o->names().constFirst())
                .arg(kLargestThreshold);
        *target = n;
    }
    // The same pattern for the switches: only "on" and "off" are accepted, so "yes" or "1" is an
    // error and not quietly false. An absent option leaves its field untouched.
    for (const auto &[o, target] : {std::pair{&found, &options.newlyFound}, std::pair{&lost, &options.lost},
                                    std::pair{&failed, &options.failed}}) {
        if (!given(*o))
            continue;
        const QString value = parser.value(*o);
        if (value != u"on" && value != u"off")
            return QCoreApplication::translate("CliOptions", "--%1 is on or off; not \"%2\"")
                .arg(o->names().constFirst(), value);
        *target = value == u"on";
    }
    // May be empty after trimming and still counts as given, because the group action below asks
    // has_value() and not whether there is text.
    if (given(fromGroup))
        options.fromGroup = parser.value(fromGroup).trimmed();

    // The words left once the command, the options and their values are gone, in the order typed.
    // What they mean depends on the command, which the switch below sorts out.
    const QStringList positional = parser.positionalArguments();
    // For commands that take exactly one word. More than one mostly means an unquoted text: "red
    // shoes" without quotes arrives as two words, so the message suggests quoting rather than
    // guessing that they belong together. Returns the problem, or nullopt when the count is right,
    // in the same sense as checkText().
    auto one = [&](const QString &what) -> std::optional<QString> {
        if (positional.isEmpty())
            return QCoreApplication::translate("CliOptions", "no %1 given").arg(what);
        if (positional.size() > 1)
            return QCoreApplication::translate("CliOptions", "give one %1; quote one with blanks in it")
                .arg(what);
        return std::nullopt;
    };
    switch (command) {
    case Command::Search:
    case Command::Trend:
    case Command::Rivals:
        // --top is read by the rule shared with the alert options, where "off" is allowed and
        // becomes 0. A list of the first 0 places makes no sense, so rivals refuses it here. An
        // absent --top stays unset and passes.
        if (command == Command::Rivals && options.topN && *options.topN == 0)
            return QCoreApplication::translate("CliOptions", "--top takes a number from 1 to 100");
        // True for --item as well, which has put "item:NUMBER" in the seller's place by now.
        if (!given(seller))
            return QCoreApplication::translate("CliOptions",
                                               "--seller NICK is required: the shop to look for");
        if (const auto problem = one(QCoreApplication::translate("CliOptions", "keyword")))
            return *problem;
        // front() may be called because one() has just made sure that there is exactly one word.
        options.keyword = positional.front();
        if (const auto problem = checkText(options.keyword, KeywordWord()))
            return *problem;
        break;
    case Command::Layout: {
        // value() with a default returns "show" when no word was given, so a bare "layout" needs
        // no branch of its own. Each branch tests the number of words along with the action, so
        // "layout update now" matches none and gets the summary of what layout does.
        const QString word = positional.value(0, u"show"_s);
        if (word == u"show" && positional.size() <= 1) {
            options.layoutAction = LayoutAction::Show;
        } else if (word == u"check" && positional.size() == 2) {
            options.layoutAction = LayoutAction::Check;
            // Shares the field with --layout of the parse command. The two cannot meet, as the
            // layout command does not register that option.
            options.layoutFile = positional[1];
        } else if (word == u"update" && positional.size() == 1) {
            options.layoutAction = LayoutAction::Update;
        } else if (word == u"history" && positional.size() == 1) {
            options.layoutAction = LayoutAction::History;
        } else if (word == u"use" && positional.size() == 2) {
            options.layoutAction = LayoutAction::Use;
            bool ok = false;
            // toInt() alone would let negative numbers through, hence the explicit range. 0 is
            // valid and means the built-in layout.
            options.layoutVersion = positional[1].toInt(&ok);
            if (!ok || options.layoutVersion < 0 || options.layoutVersion > 1'000'000'000)
                return QCoreApplication::translate("CliOptions", "layout use takes a version number (0: the "
                                                                 "built-in layout)");
        } else {
            return QCoreApplication::translate(
                "CliOptions", "layout does show, check FILE, update, history or use VERSION");
        }
        break;
    }
    case Command::Track: {
        // As with layout, no word at all means the harmless action, here the list.
        const QString word = positional.value(0, u"list"_s);
        if (word == u"list" && positional.size() <= 1) {
            options.trackAction = TrackAction::List;
        } else if ((word == u"add" || word == u"remove") && positional.size() == 2) {
            options.trackAction = word == u"add" ? TrackAction::Add : TrackAction::Remove;
            // The nick is a positional word here and goes into the field --seller fills for other
            // commands, which track does not take. It therefore has to be checked at this point,
            // as the check made for --seller never saw it.
            options.seller = positional[1];
            if (const auto problem = checkText(options.seller, NickWord()))
                return *problem;
        } else {
            return QCoreApplication::translate("CliOptions", "track does list, add NICK or remove NICK");
        }
        break;
    }
    case Command::Session: {
        const QString word = positional.value(0, u"show"_s);
        // The cookies are a secret: read from a file or standard input, never from an argument, which
        // any user of the machine can see in the process list.
        if ((word == u"set" || word == u"import") && positional.size() <= 2) {
            options.sessionAction = word == u"set" ? SessionAction::Set : SessionAction::Import;
            // Without a second word the file becomes "-", standard input. The count needs no lower
            // limit, since `word` can only be "set" or "import" if it was typed.
            options.file = positional.value(1, u"-"_s);
        } else if (word == u"export" && positional.size() == 2) {
            // Never to standard output: the cookies are not printed.
            if (positional[1] == u"-")
                return QCoreApplication::translate("CliOptions",
                                                   "session export writes a file, never standard output");
            options.sessionAction = SessionAction::Export;
            options.file = positional[1];
        } else if (word == u"signin" && positional.size() == 1) {
            options.sessionAction = SessionAction::SignIn;
        } else if ((word == u"show" || word == u"clear") && positional.size() == 1) {
            // `word` is also "show" when nothing was typed, but then there are no words and the
            // count of 1 fails. The next branch takes that case.
            options.sessionAction = word == u"show" ? SessionAction::Show : SessionAction::Clear;
        } else if (positional.isEmpty()) {
            options.sessionAction = SessionAction::Show;
        } else {
            return QCoreApplication::translate(
                "CliOptions", "session does signin, set [FILE], import FILE, export FILE, show "
                              "or clear");
        }
        break;
    }
    case Command::Batch:
        // Without a file, the stored list.
        if (positional.size() > 1)
            return QCoreApplication::translate("CliOptions", "give one file; quote one with blanks in it");
        // An empty file name is the sign for the stored list, which is what stays when no word was
        // given. "-" is kept as typed and left for the reader of the file to interpret.
        if (!positional.isEmpty())
            options.file = positional.front();
        // Checked after the file is stored, since the filters are only wrong together with one. An
        // unset file with --group, --seller or both is fine, and the two may be combined.
        if (!options.file.isEmpty() && (options.group || given(seller)))
            return QCoreApplication::translate(
                "CliOptions", "--group and --seller pick from the stored list, not from a file");
        break;
    case Command::Checks: {
        static const std::pair<const char *, ChecksAction> actions[] = {
            {"list", ChecksAction::List},     {"add", ChecksAction::Add},
            {"remove", ChecksAction::Remove}, {"import", ChecksAction::Import},
            {"export", ChecksAction::Export}, {"group", ChecksAction::Group}};
        // "checks" alone lists them.
        const QString word = positional.value(0, u"list"_s);
        // The position in the table is the result, and end() means no such action. The message can
        // quote `word` because a missing one has become "list" and never fails.
        const auto action = std::find_if(std::begin(actions), std::end(actions),
                                         [&](const auto &a) { return word == QLatin1String(a.first); });
        if (action == std::end(actions))
            return QCoreApplication::translate("CliOptions",
                                               "checks does list, add, remove, import, export or group; not "
                                               "\"%1\"")
                .arg(word);
        options.checksAction = action->second;
        // The words after the action. mid(1) of an empty list is an empty list, so a bare "checks"
        // needs no guard.
        const QStringList rest = positional.mid(1);
        switch (options.checksAction) {
        // Neither action takes a word, and the first surplus one is named. This catches "checks
        // list Shoes", where --group was probably meant.
        case ChecksAction::List:
        case ChecksAction::Export:
            if (!rest.isEmpty())
                return QCoreApplication::translate("CliOptions", "unexpected argument \"%1\"")
                    .arg(rest.front());
            break;
        case ChecksAction::Group: {
            // checks group NUMBER… GROUP, or --seller NICK GROUP, or --from-group G GROUP.
            if (rest.isEmpty())
                return QCoreApplication::translate("CliOptions",
                                                   "checks group takes the group to move to last");
            // The target is the last word, here stored in the field --group fills for other
            // actions. An empty word is allowed and means no group, which is why it is tested only
            // for control characters and not for being empty.
            options.group = rest.constLast().trimmed();
            if (HasControlCharacter(*options.group))
                return QCoreApplication::translate("CliOptions", "the group holds a control character");
            // All words but the last are numbers. "checks group 3 5 Shoes" gives 3 and 5 with the
            // group "Shoes"; "checks group 3 5" moves check 3 to a group called "5", since the
            // last word is never read as a number. With --seller or --from-group this loop runs
            // over nothing.
            for (const QString &number : rest.mid(0, rest.size() - 1)) {
                bool ok = false;
                const qint64 n = number.toLongLong(&ok);
                if (!ok || n < 1)
                    return QCoreApplication::translate(
                               "CliOptions",
                               "a check is given by its number in the list (shoprank-cli checks "
                               "list); not \"%1\"")
                        .arg(number);
                options.checkNumbers.push_back(n);
            }
            // Each way of choosing counts as 0 or 1, and the sum has to be exactly 1. That refuses
            // both no choice, which would leave nothing to move, and two choices at once, where it
            // would be unclear whether they add up or narrow each other.
            if (int(!options.checkNumbers.empty()) + int(given(seller)) +
                    int(options.fromGroup.has_value()) !=
                1)
                return QCoreApplication::translate(
                    "CliOptions",
                    "pick the checks by their numbers, --seller NICK or --from-group G: one of them");
            break;
        }
        case ChecksAction::Import:
            // The file must be named, unlike the cookies of session import: standard input has to
            // be asked for with "-".
            if (rest.size() != 1)
                return QCoreApplication::translate("CliOptions", "checks import takes one file");
            options.file = rest.front();
            break;
        case ChecksAction::Remove:
            // One word without a seller is a number in the list, as in "checks remove 4". With a
            // seller the same word is a keyword, so "--seller NICK remove" style calls fall
            // through to the checks of add, which want the same seller and keyword. No word or
            // several without a seller fall through too and are told that a seller is needed.
            if (!given(seller) && rest.size() == 1) {
                bool number = false;
                options.checkNumber = rest.front().toLongLong(&number);
                // Checked against 1 because the list is numbered from 1; text and numbers beyond
                // 64 bits clear `number`.
                if (!number || options.checkNumber < 1)
                    return QCoreApplication::translate(
                        "CliOptions",
                        "checks remove takes the number checks list shows, or --seller NICK KEYWORD");
                break;
            }
            [[fallthrough]];
        case ChecksAction::Add:
            if (!given(seller))
                return QCoreApplication::translate("CliOptions",
                                                   "--seller NICK or --item ID is required: the shop or the "
                                                   "item to look for");
            // Reached by add and by the seller form of remove alike. The count is tested before
            // front() is called, which must not happen on an empty list.
            if (rest.size() != 1)
                return QCoreApplication::translate("CliOptions",
                                                   "give one keyword; quote one with blanks in it");
            options.keyword = rest.front();
            if (const auto problem = checkText(options.keyword, KeywordWord()))
                return *problem;
            break;
        }
        break;
    }
    case Command::Report: {
        // isSet() knows that "-o" and "--output" are one option, whereas given() would look for
        // "o" alone and miss the long spelling. Calling it is fine here, as report registers the
        // option.
        if (!parser.isSet(output) || parser.value(output).isEmpty())
            return QCoreApplication::translate("CliOptions", "-o FILE is required: the workbook to write");
        options.output = parser.value(output);
        // The seller decides how the words are read: "report -o a.xlsx 3 7" picks the checks
        // numbered 3 and 7, while with --seller NICK the same words are the keywords "3" and "7".
        // Leaving the switch at the end of this block keeps them from being parsed as numbers as
        // well.
        if (given(seller)) {
            if (options.group)
                return QCoreApplication::translate("CliOptions",
                                                   "give --group or --seller NICK KEYWORD, not both");
            // Without keywords: every listed check of the shop.
            for (const QString &keyword : positional) {
                if (const auto problem = checkText(keyword, KeywordWord()))
                    return *problem;
                // Each keyword is added once it has passed its check. Several are allowed here, so
                // a forgotten pair of quotes is not noticed: red shoes becomes two keywords.
                options.keywords << keyword;
            }
            break;
        }
        for (const QString &number : positional) {
            bool ok = false;
            const qint64 n = number.toLongLong(&ok);
            if (!ok || n < 1)
                return QCoreApplication::translate(
                           "CliOptions",
                           "a check is given by its number in the list (shoprank-cli checks list), or as "
                           "--seller NICK KEYWORD; not \"%1\"")
                    .arg(number);
            options.checkNumbers.push_back(n);
        }
        // With neither a group nor numbers nothing is set, which stands for the whole list as the
        // usage text describes it. An empty group name still counts as given.
        if (options.group && !options.checkNumbers.empty())
            return QCoreApplication::translate("CliOptions",
                                               "give --group or the numbers of checks, not both");
        break;
    }
    case Command::Notes: {
        static const std::pair<const char *, NotesAction> actions[] = {
            {"add", NotesAction::Add}, {"list", NotesAction::List}, {"remove", NotesAction::Remove}};
        // The emptiness test comes first in the condition because front() must not be called on an
        // empty list. Unlike checks and track, notes has no default action: without a word nothing
        // matches and the list of actions is shown.
        const auto action = std::find_if(std::begin(actions), std::end(actions), [&](const auto &a) {
            return !positional.isEmpty() && positional.front() == QLatin1String(a.first);
        });
        if (action == std::end(actions))
            return QCoreApplication::translate("CliOptions", "notes does add, list or remove");
        options.notesAction = action->second;
        const QStringList rest = positional.mid(1);
        switch (options.notesAction) {
        case NotesAction::List:
            if (!rest.isEmpty())
                return QCoreApplication::translate("CliOptions", "unexpected argument \"%1\"")
                    .arg(rest.front());
            break;
        case NotesAction::Remove:
            if (rest.size() != 1)
                return QCoreApplication::translate("CliOptions",
                                                   "notes remove takes the id notes list prints");
            // Trimmed before the test, so an id of blanks alone is refused rather than passed on.
            // Its start may be enough, so neither its length nor its form is checked.
            options.noteId = rest.front().trimmed();
            if (options.noteId.isEmpty())
                return QCoreApplication::translate("CliOptions",
                                                   "notes remove takes the id notes list prints");
            break;
        case NotesAction::Add: {
            // At most one choice, not exactly one as with "checks group": none at all means every
            // check. --all is not stored anywhere, since leaving the seller and the group unset
            // already says the same.
            if (int(given(seller)) + int(options.group.has_value()) + int(given(all)) > 1)
                return QCoreApplication::translate("CliOptions",
                                                   "a note is for one check (--seller NICK KEYWORD), a group "
                                                   "(--group G) or all checks (--all): give one");
            // An empty group passes the general check of --group for all commands but batch, so it
            // has to be refused here: a note needs a group with a name.
            if (options.group && options.group->isEmpty())
                return QCoreApplication::translate("CliOptions", "the group is empty");
            // The text is the words after the keyword, so it needs no quotes; a keyword with blanks does.
            if (given(seller) && rest.size() < 2)
                return QCoreApplication::translate(
                    "CliOptions",
                    "give the keyword, then the note's text; quote a keyword with blanks in it");
            if (given(seller)) {
                // The first word after "add" is the keyword, but only with a seller. For a group
                // or all checks the text begins right away.
                options.keyword = rest.front();
                if (const auto problem = checkText(options.keyword, KeywordWord()))
                    return *problem;
            }
            // Example: "notes add --seller NICK shoes new main picture" gives the keyword "shoes"
            // and the text "new main picture". The words are joined with one blank each, so a run
            // of blanks the shell has split comes out as a single one; quoting the text keeps
            // them.
            options.noteText = rest.mid(given(seller) ? 1 : 0).join(u' ').trimmed();
            if (options.noteText.isEmpty())
                return QCoreApplication::translate("CliOptions", "the note's text is empty");
            // Length and control characters are judged on the joined and trimmed text, the form in
            // which it is stored. The message gives the limit and the actual length, so the user
            // can see how much to cut.
            if (options.noteText.size() > kLongestNote)
                return QCoreApplication::translate("CliOptions",
                                                   "the note's text is longer than %1 characters (%2)")
                    .arg(kLongestNote)
                    .arg(options.noteText.size());
            if (HasControlCharacter(options.noteText))
                return QCoreApplication::translate(
                    "CliOptions", "the note's text holds a control character (a line break or the like)");
            // Without --at the field is left as it was, which the usage text describes as the
            // present time.
            if (given(at)) {
                const QString value = parser.value(at);
                // The "T" decides which form is meant, and only that form is parsed; the other
                // variable stays invalid and cannot match below.
                const bool dayOnly = !value.contains(u'T');
                const QDate day = dayOnly ? QDate::fromString(value, Qt::ISODate) : QDate();
                const QDateTime time = dayOnly ? QDateTime() : QDateTime::fromString(value, Qt::ISODate);
                // The length is tested too, so that a longer text whose start reads as a date is
                // not cut down to its day: "2024-05-01 10:00" has no "T" and is refused rather
                // than stored as midnight. startOfDay() gives the first moment of that day in
                // local time, also where a clock change skips midnight.
                if (day.isValid() && value.size() == 10)
                    options.noteAt = day.startOfDay();
                else if (time.isValid() && time.timeSpec() == Qt::LocalTime)
                    options.noteAt = time;
                else
                    return QCoreApplication::translate("CliOptions",
                                                       "--at takes a local date as YYYY-MM-DD or a time as "
                                                       "YYYY-MM-DDTHH:MM; not \"%1\"")
                        .arg(value);
            }
            break;
        }
        }
        break;
    }
    case Command::Parse:
        // The command parse takes exactly one file. "-" counts as a word and is passed on
        // unchanged.
        if (const auto problem = one(QCoreApplication::translate("CliOptions", "file")))
            return *problem;
        options.file = positional.front();
        break;
    case Command::Alerts:
    case Command::Schedule:
    case Command::Config:
        // These commands have a grammar of their own, so the words are handed on as typed and
        // without a check of their number or meaning. The caller has to deal with an empty list
        // and with unknown words.
        options.words = positional;
        break;
    case Command::Changes:
    case Command::Sync:
        // These two take options only. A stray word is refused rather than ignored, so a keyword
        // given to "changes" is not mistaken for a filter that works.
        if (!positional.isEmpty())
            return QCoreApplication::translate("CliOptions", "unexpected argument \"%1\"")
                .arg(positional.front());
        break;
    }
    return options;
}

} // namespace

// The entry point: turns the two-way result of parse() into a Result, a problem becoming a failure
// with its text. `arguments` must not include the program's name, because parse() puts one in
// front itself; a name left in would be taken for the first plain word and hide the command.
Result<CliOptions> ParseCliArguments(const QStringList &arguments) {
    auto parsed = parse(arguments);
    if (auto *problem = std::get_if<QString>(&parsed))
        return Fail(*problem);
    // Reached only when no QString was held, so the variant holds the options and std::get cannot
    // throw. They are moved out, as `parsed` is not used again.
    return std::get<CliOptions>(std::move(parsed));
}

} // namespace shoprank
