// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "base/Language.h"
#include "base/Result.h"
#include "format/SafeText.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace shoprank {

// What shoprank-cli was asked to do.
enum class Command {
    Search,   // one check: shoprank-cli --seller NICK KEYWORD
    Batch,    // many checks from a file
    Trend,    // the stored series of one check
    Changes,  // the last move of every check in the database
    Parse,    // what ShopRank reads from a saved page
    Sync,     // send what the shared store lacks
    Checks,   // the stored list of checks: list, add, remove, import, export
    Report,   // the Excel workbook of the rank database
    Notes,    // the seller's dated notes: add, list, remove
    Layout,   // the page layout: show the one in use, check a file
    Session,  // the seller's signed-in session: set, show, clear
    Track,    // the shops whose rows every search keeps: list, add, remove
    Alerts,   // the alert channels and rules: list, add, remove, test; show, set
    Schedule, // the schedule and its system timer: show, set, off, timer on|off
    Config,   // the list, groups, rules, channels and schedule as one file: export, import
    Rivals,   // the shops of the first places of a check's searches, and who came and went
};

enum class LayoutAction { Show, Check, Update, History, Use };
enum class SessionAction { Set, Show, Clear, SignIn, Export, Import };
enum class TrackAction { List, Add, Remove };

// What shoprank-cli checks does.
enum class ChecksAction { List, Add, Remove, Import, Export, Group };

// Where batch --notify sends the alerts of its run.
enum class NotifyTarget {
    None,
    Channels, // the channels set up in the window, with its rules
    Desktop,  // a desktop notification only
};

// What shoprank-cli notes does.
enum class NotesAction { Add, List, Remove };

// Every K-th of N checks (K from 1): one slice of a long list, for one cron slot or machine.
struct Shard {
    int k = 1;
    int n = 1;
};

struct CliOptions {
    Command command = Command::Search;
    bool help = false;
    bool version = false;

    // The check (search; trend; parse --seller).
    QString seller;
    QString keyword;
    bool popular = false;
    // The device searched on (none given: the computer); batch: of the stored list, only its checks.
    std::optional<Device> device;

    // Searching.
    std::string host; // empty: the layout's
    int pages = 0;    // 0: every page

    // Output.
    OutputFormat format = OutputFormat::Table;
    bool bom = false;  // UTF-8 with a byte-order mark, for spreadsheets
    bool rows = false; // batch: every row of every check too

    // Where things are kept: empty means the data folder (the folder of --history when given).
    QString historyFile;
    QString databaseFile;
    QString central;    // the shared store's address; empty: shoprank.conf's, if any
    bool local = false; // read the local database even when a shared store is configured

    // batch, parse, checks import: the file, "-" for standard input. batch without one runs the stored list.
    QString file;
    std::optional<Shard> shard;
    bool changesOnly = false;
    bool scheduled = false; // batch: started by a schedule, which waits after a blocked run
    int threshold = 1;
    NotifyTarget notify = NotifyTarget::None;

    // trend, changes.
    std::optional<QDate> since;

    // checks; batch of the stored list. The group: of the checks added or imported, or the one to run or
    // list (none: every check).
    ChecksAction checksAction = ChecksAction::List;
    NotesAction notesAction = NotesAction::List;
    LayoutAction layoutAction = LayoutAction::Show;
    // session set [FILE]: the cookies from FILE, else standard input.
    SessionAction sessionAction = SessionAction::Show;
    TrackAction trackAction = TrackAction::List;
    std::optional<QString> group;
    qint64 checkNumber = 0;   // checks remove NUMBER
    qint64 layoutVersion = 0; // layout use VERSION

    // report: the workbook to write, and the checks by their numbers in the list or as keywords of --seller
    // (none: the list, or the group).
    QString output;
    std::vector<qint64> checkNumbers;
    QStringList keywords;

    // notes add: the note's time (invalid: now), its text; its scope is --seller and the keyword, --group,
    // or --all (the default). notes remove: the note, by its id or the start of it.
    QDateTime noteAt;
    QString noteText;
    QString noteId;

    // layout check FILE, parse --layout FILE: a layout file to use in place of the one in use.
    QString layoutFile;

    // alerts, schedule, config: the words after the command ("channels add dingtalk", "rules set",
    // "set 08:00,20:00", "export FILE"), read by the command itself.
    QStringList words;
    QString label;                    // alerts channels add --label L
    QStringList sellers;              // --seller, which alerts channels add takes more than once
    std::optional<Language> language; // alerts channels add --language
    // alerts rules set: each rule given; for a threshold, 0 is "off".
    std::optional<int> topN;
    std::optional<int> movedBy;
    std::optional<int> rivalsTop;
    std::optional<int> priceCut;
    std::optional<bool> newlyFound;
    std::optional<bool> lost;
    std::optional<bool> failed;
    bool yes = false; // config import: without asking
    // checks group: the checks by their numbers, or those of --seller, or those of --from-group.
    std::optional<QString> fromGroup;
};

} // namespace shoprank
