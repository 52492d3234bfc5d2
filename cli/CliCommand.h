// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a command of shoprank-cli is declared, as git's builtins are: each *Command.cpp declares its name, its
// usage text, the options it takes and how it reads the words after them, and runs. The options are
// declared once for every command (CliOptions.cpp) with their value's name and what they do; a command may
// say what one does for it in its own words. Its --help is made from its declaration, and which options
// take a value (so that one before the command is never taken for the command) from the options'.

#include "cli/CliOptions.h"

#include <QStringList>

#include <optional>
#include <vector>

class QCommandLineParser;

namespace shoprank {

class Terminal;

// Every option of shoprank-cli.
enum class Opt {
    Seller,
    Item,
    Popular,
    Device,
    Host,
    Pages,
    Format,
    Bom,
    History,
    Db,
    Central,
    Local,
    Since,
    Group,
    Layout,
    Rows,
    Shard,
    ChangesOnly,
    Threshold,
    Notify,
    Scheduled,
    Output,
    At,
    All,
    Label,
    Language,
    Top,
    Moved,
    Rivals,
    PriceCut,
    Found,
    Lost,
    Failed,
    Yes,
    FromGroup,
};

// An option a command takes; `about`: what it does for this command, when that differs from what it does
// everywhere (a translatable text of the "CliOptions" context).
struct OptionUse {
    Opt option;
    const char *about = nullptr;
};

// What the parser read for a command: its options and the words after them.
class CliArguments {
public:
    explicit CliArguments(const QCommandLineParser &parser);
    bool given(Opt option) const;
    QString value(Opt option) const;
    QStringList values(Opt option) const;
    // --seller NICK or --item ID: --item names what --seller would.
    bool sellerGiven() const { return given(Opt::Seller) || given(Opt::Item); }
    const QStringList &positional() const { return m_positional; }

private:
    const QCommandLineParser &m_parser;
    QStringList m_positional;
};

struct CliCommand {
    Command command;
    const char *name; // as typed after shoprank-cli ("search" is also the command without a name)
    // The usage lines and what the command does (translatable, "CliOptions"); the options follow in --help.
    const char *usage;
    std::vector<OptionUse> options;
    // After the options in --help: the exit status, a word on the shared store (translatable); may be none.
    const char *after = nullptr;
    // Reads the command's own options and the words after them into `options`: the one-line problem when
    // they are not usable.
    std::optional<QString> (*read)(const CliArguments &arguments, CliOptions &options) = nullptr;
    int (*run)(const CliOptions &options, Terminal &terminal) = nullptr;
};

// `own` and the options of every command that reads the rank database and prints what it read: --format,
// --bom, --history, --db, --central and --local, in that order.
std::vector<OptionUse> WithReadingOptions(std::vector<OptionUse> own);

// The declarations, one in each command's file.
const CliCommand &SearchCommand();
const CliCommand &BatchCommand();
const CliCommand &TrendCommand();
const CliCommand &ChangesCommand();
const CliCommand &ParseCommand();
const CliCommand &SyncCommand();
const CliCommand &ChecksCommand();
const CliCommand &ReportCommand();
const CliCommand &NotesCommand();
const CliCommand &LayoutCommand();
const CliCommand &SessionCommand();
const CliCommand &TrackCommand();
const CliCommand &AlertsCommand();
const CliCommand &ScheduleCommand();
const CliCommand &ConfigCommand();
const CliCommand &RivalsCommand();

// Every command, the one without a name first.
const std::vector<const CliCommand *> &CliCommands();
const CliCommand &CommandOf(Command command);

// Reads the arguments after the program name; a one-line message for the user when they are not usable.
Result<CliOptions> ParseCliArguments(const QStringList &arguments);
// The help of a command, made from its declaration, for --help.
QString CliUsage(Command command);
// A host name or IPv4 address with an optional port: nothing that could change the rest of an address.
bool IsHostAndPort(const QString &text);

// An option's long name, as a message names it ("top" for --top).
QString OptionName(Opt option);
// --seller NICK (or --item ID) and one keyword: the check a search, trend or rivals is about.
std::optional<QString> ReadCheckArguments(const CliArguments &arguments, CliOptions &options);

// Words every command's reader says alike.
// "no keyword given", "give one keyword; quote one with blanks in it"; none when there is exactly one.
std::optional<QString> OneArgument(const QStringList &positional, const QString &what);
// A keyword or a nick the marketplace and the history file can take; none when it is one.
std::optional<QString> CheckTextRefused(const QString &text, const QString &what);
// "unexpected argument "X"" for the first of `rest`; none when it is empty.
std::optional<QString> NothingMore(const QStringList &rest);

} // namespace shoprank
