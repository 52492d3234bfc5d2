// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli notes: the seller's dated notes, added, listed and removed.

#include "cli/Runner.h"
#include "format/SafeText.h"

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
        const Check check = note.check.value_or(Check());
        return QCoreApplication::translate("Cli", "%1 (%2), %3")
            .arg(check.keyword(), ModeText(check.mode()), check.seller());
    }
    case Note::Scope::Group:
        return QCoreApplication::translate("Cli", "group %1").arg(note.group);
    case Note::Scope::All:
        break;
    }
    return QCoreApplication::translate("Cli", "all checks");
}

QString noteScopeWord(Note::Scope scope) {
    return scope == Note::Scope::Check   ? QStringLiteral("check")
           : scope == Note::Scope::Group ? QStringLiteral("group")
                                         : QStringLiteral("all");
}

QString notesText(const std::vector<Note> &notes, const CliOptions &options, Terminal &terminal) {
    const auto localTime = [](const Note &note) {
        return note.atUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    if (options.format == OutputFormat::Json) {
        QString lines;
        for (const Note &note : notes) {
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
        QString text = (options.bom ? terminal.byteOrderMark() : QString()) +
                       CsvRecord({QStringLiteral("id"), QStringLiteral("time"), QStringLiteral("scope"),
                                  QStringLiteral("keyword"), QStringLiteral("mode"), QStringLiteral("seller"),
                                  QStringLiteral("group"), QStringLiteral("text")});
        for (const Note &note : notes) {
            const Check check = note.check.value_or(Check());
            text += CsvRecord({note.id, localTime(note), noteScopeWord(note.scope), check.keyword(),
                               note.check ? ModeWord(check.mode()) : QString(), check.seller(), note.group,
                               note.text});
        }
        return text;
    }
    std::vector<QStringList> rows{
        {QCoreApplication::translate("Cli", "id"), QCoreApplication::translate("Cli", "time"),
         QCoreApplication::translate("Cli", "for"), QCoreApplication::translate("Cli", "note")}};
    // The start of an id tells it from the others; remove takes it so.
    for (const Note &note : notes)
        rows.push_back({note.id.left(8), localTime(note), noteScopeText(note), note.text});
    return TextTable(rows);
}

} // namespace

int RunNotes(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    const QString database = QDir::toNativeSeparators(tracker->files().database);
    switch (options.notesAction) {
    case NotesAction::List: {
        Result<StoreDoor::Reading> reading = OpenReading(options, *tracker, terminal);
        if (!reading)
            return CannotRead(terminal, database, reading.reason());
        const auto notes = reading->store().noteBook().all(options.since);
        if (!notes)
            return CannotRead(terminal, reading->store().name(), notes.reason());
        terminal.out(notesText(*notes, options, terminal));
        break;
    }
    case NotesAction::Add: {
        Note note;
        note.atUtc = options.noteAt.isValid() ? options.noteAt.toUTC() : QDateTime::currentDateTimeUtc();
        note.text = options.noteText;
        if (!options.seller.isEmpty()) {
            note.scope = Note::Scope::Check;
            note.check = Check(Keyword(options.keyword), Seller(options.seller), ModeOf(options.popular));
        } else if (options.group) {
            note.scope = Note::Scope::Group;
            note.group = *options.group;
        }
        QString sharing;
        const auto kept = tracker->stores().addNoteNow(note, options.local, &sharing);
        if (!kept)
            return CannotRead(terminal, database, kept.reason());
        if (!sharing.isEmpty())
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(sharing));
        terminal.out(kept->id + u'\n');
        terminal.err(QCoreApplication::translate("Cli", "note kept for %1, %2\n")
                         .arg(noteScopeText(*kept),
                              kept->atUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        Share(*tracker, terminal);
        break;
    }
    case NotesAction::Remove: {
        QString sharing;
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
        terminal.err(QCoreApplication::translate("Cli", "note removed: %1\n").arg((*removed)->text));
        if (!sharing.isEmpty())
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(sharing));
        Share(*tracker, terminal);
        break;
    }
    }
    return terminal.outFailed() ? OutputFailed(terminal) : kFound;
}

} // namespace shoprank
