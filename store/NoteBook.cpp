// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/NoteBook.h"

#include "store/StoreSql_p.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Keeps dated notes in the `notes` table. Adding checks and completes a note before it is
// inserted, and listing rebuilds notes from the rows; removing only flags a row, which the listing
// then passes over. A note's scope is stored as a word, so the two helpers that write and read
// that word have to change together.
QString scopeName(Note::Scope scope) {
    switch (scope) {
    case Note::Scope::Check:
        return QStringLiteral("check");
    case Note::Scope::Group:
        return QStringLiteral("group");
    case Note::Scope::All:
        break;
    }
    return QStringLiteral("all");
}

// An unknown word reads as All, so a scope added to scopeName() but not here would come back as a
// note on every check.
Note::Scope scopeOf(const QString &name) {
    if (name == QStringLiteral("check"))
        return Note::Scope::Check;
    if (name == QStringLiteral("group"))
        return Note::Scope::Group;
    return Note::Scope::All;
}

} // namespace

Result<std::vector<Note>> NoteBook::all(std::optional<QDate> since) {
    // The day begins at local midnight and is included. Without a day the bound is 0, the start of
    // 1970. `seq` settles the order of notes of the same millisecond.
    auto q = m_c.run(
        QStringLiteral("SELECT id, noted_at, scope, keyword, popular, seller, group_name, text FROM notes"
                       " WHERE removed = 0 AND noted_at >= ? ORDER BY noted_at, seq"),
        {since ? since->startOfDay().toMSecsSinceEpoch() : qint64(0)});
    if (!q)
        return q.failure();
    const Columns c(*q, {"id", "noted_at", "scope", "keyword", "popular", "seller", "group_name", "text"});
    std::vector<Note> notes;
    while (q->next()) {
        Note note;
        note.id = q->value(c[0]).toString();
        note.atUtc = fromMs(q->value(c[1]));
        note.scope = scopeOf(q->value(c[2]).toString());
        // Only the scope tells whether the check columns mean anything: add() fills them for notes
        // without a check too.
        if (note.scope == Note::Scope::Check)
            note.check = Check(Keyword(q->value(c[3]).toString()), Seller(q->value(c[5]).toString()),
                               ModeOf(q->value(c[4]).toInt() != 0));
        note.group = q->value(c[6]).toString();
        note.text = q->value(c[7]).toString();
        notes.push_back(std::move(note));
    }
    return notes;
}

Result<Note> NoteBook::add(Note note) {
    if (note.text.trimmed().isEmpty())
        return Fail(QCoreApplication::translate("RankStore", "a note needs some text"));
    // QString counts UTF-16 units: 500 pass, 501 do not, and an emoji outside the basic plane
    // takes two.
    if (note.text.size() > kLongestNote)
        return Fail(
            QCoreApplication::translate("RankStore", "a note is at most %1 characters long; this one has %2")
                .arg(kLongestNote)
                .arg(note.text.size()));
    if (note.scope == Note::Scope::Check && !note.check)
        return Fail(QCoreApplication::translate("RankStore", "a note on a check needs the check"));
    if (note.id.isEmpty())
        note.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!note.atUtc.isValid())
        note.atUtc = QDateTime::currentDateTimeUtc();
    // All columns are bound whatever the scope, so a note without a check needs a default one to
    // take values from.
    const Check check = note.check.value_or(Check());
    auto done =
        m_c.run(QStringLiteral("INSERT INTO notes (id, machine, noted_at, scope, keyword, popular, seller,"
                               " group_name, text) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {note.id, QSysInfo::machineHostName(), note.atUtc.toMSecsSinceEpoch(), scopeName(note.scope),
                 text(check.keyword()), check.popular() ? 1 : 0, text(check.seller()), text(note.group),
                 text(note.text)});
    if (!done)
        return done.failure();
    return note;
}

Done NoteBook::remove(const QString &id) {
    auto done =
        m_c.run(QStringLiteral("UPDATE notes SET removed = 1, sent = 0 WHERE id = ? AND removed = 0"), {id});
    if (!done)
        return done.failure();
    // The update matches only rows not yet removed, so removing a note twice fails the second
    // time, just as an unknown id does.
    if (done->numRowsAffected() == 0)
        return Fail(QCoreApplication::translate("RankStore", "there is no note %1").arg(id));
    return {};
}

} // namespace shoprank
