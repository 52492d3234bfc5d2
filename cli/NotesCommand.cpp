// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli notes: the seller's dated notes, added, listed and removed.

#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "core/CheckFile.h"
#include "format/SafeText.h"
#include "gbk/Gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace shoprank {

namespace {

// What a note is for, as a person reads it.
QString noteScopeText(const Note &note) {
    switch (note.scope) {
    case Note::Scope::Check: {
        // note.check is optional, so a default Check stands in when a note of this scope carries
        // none. Dereferencing it directly would be undefined behaviour in that case.
        const Check check = note.check.value_or(Check());
        return QCoreApplication::translate("Cli", "%1 (%2), %3")
            .arg(check.keyword(), ModeText(check.mode()), check.seller());
    }
    case Note::Scope::Group:
        return QCoreApplication::translate("Cli", "group %1").arg(note.group);
    // All leaves the switch for the last return, which also gives a scope value that none of the
    // cases name some text.
    case Note::Scope::All:
        break;
    }
    return QCoreApplication::translate("Cli", "all checks");
}

// Fixed words for JSON and CSV, kept out of translation so that a script reads the same word in
// any language. Whatever is neither Check nor Group comes out as "all".
QString noteScopeWord(Note::Scope scope) {
    return scope == Note::Scope::Check   ? QStringLiteral("check")
           : scope == Note::Scope::Group ? QStringLiteral("group")
                                         : QStringLiteral("all");
}

// Builds the whole listing as one string, which RunNotes then prints. A format other than Json and
// Csv gets the text table. The terminal is needed here just for its byte order mark.
QString notesText(const std::vector<Note> &notes, const CliOptions &options, Terminal &terminal) {
    // For CSV and the table, to the minute. A note kept at 2024-05-01 16:30 UTC shows as
    // 2024-05-02 00:30 on a machine at UTC+8. JSON takes atUtc itself instead, so its times do not
    // depend on the machine's zone.
    const auto localTime = [](const Note &note) {
        return note.atUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    if (options.format == OutputFormat::Json) {
        // One object per line, not an array: no notes give an empty string, not "[]". The compact
        // form has no line breaks of its own, which is what keeps a note to one line.
        QString lines;
        for (const Note &note : notes) {
            // The default Check lets each object carry the same eight keys whatever the scope. The
            // mode is tested on note.check itself, since the default Check has a mode too and that
            // would read as if someone had chosen it.
            const Check check = note.check.value_or(Check());
            lines += QString::fromUtf8(
                         QJsonDocument(QJsonObject{{QStringLiteral("id"), note.id},
                                                   {QStringLiteral("time"), note.atUtc.toString(Qt::ISODate)},
                                                   {QStringLiteral("scope"), noteScopeWord(note.scope)},
                                                   {QStringLiteral("keyword"), check.keyword()},
                                                   {QStringLiteral("mode"),
                                                    note.check ? ModeWord(check.mode()) : QString()},
                                                   {QStringLiteral("seller"), check.seller()},
                                                   {QStringLiteral("group"), note.group},
                                                   {QStringLiteral("text"), note.text}})
                             .toJson(QJsonDocument::Compact)) +
                     u'\n';
        }
        return lines;
    }
    if (options.format == OutputFormat::Csv) {
        // The mark has to come before the header, as it counts only at the very start of the
        // output. The header is written even when there are no notes.
        QString text = (options.bom ? terminal.byteOrderMark() : QString()) +
                       CsvRecord({QStringLiteral("id"), QStringLiteral("time"), QStringLiteral("scope"),
                                  QStringLiteral("keyword"), QStringLiteral("mode"), QStringLiteral("seller"),
                                  QStringLiteral("group"), QStringLiteral("text")});
        for (const Note &note : notes) {
            const Check check = note.check.value_or(Check());
            // The fields must stay in the order of the header above. The id is whole here, while
            // the table shortens it to eight characters.
            text += CsvRecord({note.id, localTime(note), noteScopeWord(note.scope), check.keyword(),
                               note.check ? ModeWord(check.mode()) : QString(), check.seller(), note.group,
                               note.text});
        }
        return text;
    }
    // The headings are simply the first row, so without notes the table is that row alone. They
    // are translated, unlike the CSV names.
    std::vector<QStringList> rows{
        {QCoreApplication::translate("Cli", "id"), QCoreApplication::translate("Cli", "time"),
         QCoreApplication::translate("Cli", "for"), QCoreApplication::translate("Cli", "note")}};
    // The start of an id tells it from the others; remove takes it so.
    for (const Note &note : notes)
        rows.push_back({note.id.left(8), localTime(note), noteScopeText(note), note.text});
    return TextTable(rows);
}

} // namespace

// Carries out the action readArguments chose. Results go to standard output and messages to
// standard error. Each failure returns its own status at once; the actions that succeed meet at
// the last return.
int RunNotes(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    const QString database = QDir::toNativeSeparators(tracker->files().database);
    switch (options.notesAction) {
    case NotesAction::List: {
        Result<StoreDoor::Reading> reading = OpenReading(options, *tracker, terminal);
        if (!reading)
            return CannotRead(terminal, database, reading.reason());
        const auto notes = reading->store().noteBook().all(options.since);
        // A store is open by now, and it need not be this machine's database file, so the message
        // names the store that was read. When opening fails, above, there is just the database
        // path to name.
        if (!notes)
            return CannotRead(terminal, reading->store().name(), notes.reason());
        terminal.out(notesText(*notes, options, terminal));
        break;
    }
    case NotesAction::Add: {
        Note note;
        // An invalid noteAt means that no time was given, so the note gets the present moment.
        // Notes are kept in UTC: midnight of 2024-05-01 at UTC+8 becomes 2024-04-30 16:00.
        note.atUtc = options.noteAt.isValid() ? options.noteAt.toUTC() : QDateTime::currentDateTimeUtc();
        note.text = options.noteText;
        // readArguments lets at most one scope through, so the order of these tests decides
        // nothing. With neither a seller nor a group, the scope stays as a new Note has it.
        if (!options.seller.isEmpty()) {
            note.scope = Note::Scope::Check;
            note.check = Check(Keyword(options.keyword), Seller(options.seller), ModeOf(options.popular));
        } else if (options.group) {
            note.scope = Note::Scope::Group;
            note.group = *options.group;
        }
        QString sharing;
        // Two outcomes come back apart: kept says whether the note was stored, and sharing may
        // hold a message about passing it on. Such a message is printed but does not fail the
        // command.
        const auto kept = tracker->stores().addNoteNow(note, options.local, &sharing);
        if (!kept)
            return CannotRead(terminal, database, kept.reason());
        if (!sharing.isEmpty())
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(sharing));
        // The whole id goes to standard output and the confirmation to standard error, so a script
        // can capture the id without picking it out of a sentence.
        terminal.out(kept->id + u'\n');
        terminal.err(QCoreApplication::translate("Cli", "note kept for %1, %2\n")
                         .arg(noteScopeText(*kept),
                              kept->atUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        // Comes after the note is kept and its id printed. The exit status below does not depend
        // on how this goes.
        Share(*tracker, terminal);
        break;
    }
    case NotesAction::Remove: {
        QString sharing;
        // The answer has two layers. The Result fails when the removal was refused, with a reason;
        // when it succeeds, its value is empty if no note has that id, and otherwise holds the
        // note that was removed.
        const auto removed = tracker->stores().removeNoteNow(options.noteId, options.local, &sharing);
        if (!removed) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(removed.reason()));
            return kBadArguments;
        }
        if (!*removed) {
            terminal.err(QCoreApplication::translate("Cli", "shoprank-cli: there is no note %1\n")
                             .arg(options.noteId));
            return kNotFound;
        }
        // Shows the text because the user may have typed just the start of an id, and this tells
        // which note it matched.
        terminal.err(QCoreApplication::translate("Cli", "note removed: %1\n").arg((*removed)->text));
        if (!sharing.isEmpty())
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(sharing));
        Share(*tracker, terminal);
        break;
    }
    }
    // Output is tested once, after everything was printed. For add the note is already stored by
    // then, so a failure here does not mean that it was not kept.
    return terminal.outFailed() ? OutputFailed(terminal) : kFound;
}

namespace {

// Returns the message that refuses the arguments, or nullopt once the options are filled in.
// options.group is read here but not set, so it must be in place before this runs.
std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    static const std::pair<const char *, NotesAction> actions[] = {
        {"add", NotesAction::Add}, {"list", NotesAction::List}, {"remove", NotesAction::Remove}};
    const QStringList &positional = a.positional();
    // The emptiness test comes first because front() needs an element. A bare "notes" thus matches
    // no action and gets the same message as an unknown word.
    const auto action = std::find_if(std::begin(actions), std::end(actions), [&](const auto &x) {
        return !positional.isEmpty() && positional.front() == QLatin1String(x.first);
    });
    if (action == std::end(actions))
        return QCoreApplication::translate("CliOptions", "notes does add, list or remove");
    options.notesAction = action->second;
    const QStringList rest = positional.mid(1);
    switch (options.notesAction) {
    case NotesAction::List:
        return NothingMore(rest);
    case NotesAction::Remove:
        // The count is tested before front() is used. An id of nothing but blanks is refused as
        // well, and blanks around an id are dropped.
        if (rest.size() != 1 || rest.front().trimmed().isEmpty())
            return QCoreApplication::translate("CliOptions", "notes remove takes the id notes list prints");
        options.noteId = rest.front().trimmed();
        return std::nullopt;
    case NotesAction::Add:
        break;
    }
    const bool forCheck = a.sellerGiven();
    // Counts the scopes given: none or one passes. "--group G --all" makes 0 + 1 + 1 = 2 and is
    // refused. List and remove have returned by now, so this holds for add alone.
    if (int(forCheck) + int(options.group.has_value()) + int(a.given(Opt::All)) > 1)
        return QCoreApplication::translate("CliOptions",
                                           "a note is for one check (--seller NICK KEYWORD), a group "
                                           "(--group G) or all checks (--all): give one");
    // An option given as --group "" has a value, but an empty one. Without this test the note
    // would be kept for a group without a name.
    if (options.group && options.group->isEmpty())
        return QCoreApplication::translate("CliOptions", "the group is empty");
    // The text is the words after the keyword, so it needs no quotes; a keyword with blanks does.
    if (forCheck && rest.size() < 2)
        return QCoreApplication::translate(
            "CliOptions", "give the keyword, then the note's text; quote a keyword with blanks in it");
    if (forCheck) {
        // At least two words are left here, so front() is the keyword and something remains for
        // the text.
        options.keyword = rest.front();
        if (const auto problem = CheckTextRefused(options.keyword, KeywordWord()))
            return *problem;
    }
    // With --seller NICK "red shoes" new picture, rest holds three entries: the first is the
    // keyword and the others join to "new picture". Without a seller the text starts at the first
    // entry.
    options.noteText = rest.mid(forCheck ? 1 : 0).join(u' ').trimmed();
    if (options.noteText.isEmpty())
        return QCoreApplication::translate("CliOptions", "the note's text is empty");
    // Measured after trimming, and a text of exactly kLongestNote passes. size() counts UTF-16
    // units, so a character outside the basic plane, such as most emoji, counts as two.
    if (options.noteText.size() > kLongestNote)
        return QCoreApplication::translate("CliOptions", "the note's text is longer than %1 characters (%2)")
            .arg(kLongestNote)
            .arg(options.noteText.size());
    // Trimming has already dropped a line break at either end, so this refuses those inside the
    // text.
    if (HasControlCharacter(options.noteText))
        return QCoreApplication::translate(
            "CliOptions", "the note's text holds a control character (a line break or the like)");
    if (a.given(Opt::At)) {
        const QString value = a.value(Opt::At);
        const bool dayOnly = !value.contains(u'T');
        // The letter T decides which of the two is parsed. The other stays invalid, so the tests
        // below can look at both without asking again which form was given.
        const QDate day = dayOnly ? QDate::fromString(value, Qt::ISODate) : QDate();
        // A time ending in Z or in an offset parses too, but its time spec is then not local, and
        // the test below refuses it.
        const QDateTime time = dayOnly ? QDateTime() : QDateTime::fromString(value, Qt::ISODate);
        // The length holds a day to YYYY-MM-DD: "2024-05-01 10:00" has no T and 16 characters, so
        // it is refused instead of silently losing its time. startOfDay gives the first moment of
        // the day, even where a clock change skips midnight.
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
    return std::nullopt;
}

} // namespace

const CliCommand &NotesCommand() {
    // Built on the first call and shared by later ones, so the reference stays good. The values go
    // by position: the two functions at the end are the reader of the arguments and the runner
    // that relies on what it checked.
    static const CliCommand command{
        Command::Notes,
        "notes",
        QT_TRANSLATE_NOOP(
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
            "sync.\n"),
        WithReadingOptions(
            {{Opt::At},
             {Opt::Seller,
              QT_TRANSLATE_NOOP("CliOptions", "a note on one check: NICK and the keyword before the text")},
             {Opt::Item},
             {Opt::Popular},
             {Opt::Group, QT_TRANSLATE_NOOP("CliOptions", "a note on the checks of group G")},
             {Opt::All},
             {Opt::Since}}),
        nullptr,
        readArguments,
        RunNotes};
    return command;
}

} // namespace shoprank
