// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StoreDoor.h"

#include "core/Keeping.h"
#include "store/SharedStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

#include <memory>

namespace shoprank {

namespace {

// The note whose id is `id`, or the only one whose id starts so (at least 4 characters).
Result<std::optional<Note>> noteNamed(RankStore &store, const QString &id) {
    const auto notes = store.noteBook().all();
    if (!notes)
        return notes.failure();
    std::optional<Note> found;
    for (const Note &note : *notes) {
        if (note.id.compare(id, Qt::CaseInsensitive) == 0)
            return std::optional<Note>(note);
        if (id.size() >= 4 && note.id.startsWith(id, Qt::CaseInsensitive)) {
            if (found)
                return Fail(QCoreApplication::translate(
                                "StoreDoor", "several notes have an id starting with %1; give more of it")
                                .arg(id));
            found = note;
        }
    }
    return found;
}

// Notes of the check, its group, and all checks.
std::vector<Note> notesOf(const std::vector<Note> &notes, const Check &check, const QString &group) {
    std::vector<Note> kept;
    for (const Note &note : notes)
        if ((note.scope == Note::Scope::Check && note.check && note.check->sameOnAnyDevice(check)) ||
            (note.scope == Note::Scope::Group && !group.isEmpty() && note.group == group) ||
            note.scope == Note::Scope::All)
            kept.push_back(note);
    return kept;
}

// A check's trend from `stores`, read with this machine's list and tracked shops.
Result<CheckTrend> readCheckTrend(Stores &stores, const Check &check) {
    CheckTrend answer;
    answer.note = stores.note;
    if (auto listed = stores.local.checkList().listedChecks())
        for (const ListedCheck &l : *listed)
            if (l.check == check)
                answer.group = l.group;
    QHash<QString, QDateTime> since;
    QStringList tracked;
    if (auto read = stores.local.checkList().trackedSince())
        for (const auto &[nick, at] : *read) {
            since.insert(nick, at);
            tracked << nick;
        }
    // A shared store holds every machine's shops; this seller's own are drawn.
    Result<Trend> trend = stores.shared ? stores.reading.series().trend(check, std::nullopt, tracked)
                                        : stores.reading.series().trend(check);
    if (!trend)
        return trend.failure();
    answer.trend = std::move(*trend);
    for (TrackedLine &shop : answer.trend.tracked)
        if (!shop.trackedSinceUtc.isValid())
            shop.trackedSinceUtc = since.value(shop.nick);
    // A note that cannot be read leaves the searches shown.
    answer.notes = notesOf(stores.reading.noteBook().all().valueOr({}), check, answer.group);
    return answer;
}

// After a note changed here: the shared store gets it now, as it gets a search, or with the next sending.
QString shareNotes(Stores &stores) {
    if (!stores.shared && stores.away.isEmpty())
        return {};
    if (!stores.shared)
        return QCoreApplication::translate(
                   "StoreDoor", "The note is kept on this machine; the shared store cannot be reached "
                                "now: %1")
            .arg(stores.away);
    const RankStore::Sent sent = stores.local.sync().sendUnsentTo(stores.shared->connection());
    return sent.problem ? QCoreApplication::translate(
                              "StoreDoor", "The note is kept on this machine but was not sent to the shared "
                                           "store: %1")
                              .arg(*sent.problem)
                        : QString();
}

// A note kept here, and sent on to the shared store at once; `sharing` gets why it was not.
Result<Note> keepNote(Stores &stores, const Note &note, QString *sharing) {
    Result<Note> kept = stores.local.noteBook().add(note);
    if (kept)
        *sharing = shareNotes(stores);
    return kept;
}

// The note whose id is `id` or starts so, removed where it lives: here (and the removal sent on), or in the
// shared store for another machine's; none when there is no such note.
Result<std::optional<Note>> dropNote(Stores &stores, const QString &id, QString *sharing) {
    auto here = noteNamed(stores.local, id);
    if (!here)
        return here;
    if (*here) {
        if (Done removed = stores.local.noteBook().remove((*here)->id); !removed)
            return removed.failure();
        *sharing = shareNotes(stores);
        return here;
    }
    if (!stores.shared) {
        if (!stores.away.isEmpty())
            return Fail(QCoreApplication::translate("StoreDoor",
                                                    "there is no note %1 here, and the shared store was not "
                                                    "reached (%2)")
                            .arg(id, stores.away));
        return std::optional<Note>();
    }
    auto there = noteNamed(*stores.shared, id);
    if (!there || !*there)
        return there;
    if (Done removed = stores.shared->noteBook().remove((*there)->id); !removed)
        return removed.failure();
    return there;
}

} // namespace

// Methods that take a reply go through ask and do their reading or writing on the shared worker's
// thread. The others work on the caller's thread and can make it wait, openReading and the two Now
// methods for a server as well. Keeping is held by reference and must outlive this object.
StoreDoor::StoreDoor(Keeping &keeping, QObject *parent) : QObject(parent), m_keeping(keeping) {}

StoreDoor::~StoreDoor() = default;

// Decides which store to read without opening one. The result's local place is filled in just when
// a shared store is chosen, and ask relies on that to tell the two cases apart.
StoreChoice StoreDoor::choose(bool localOnly) {
    StoreChoice choice;
    choice.place.sqlitePath = m_keeping.files().database;
    if (localOnly)
        return choice;
    const auto address = m_keeping.sharedAddress();
    if (!address)
        return choice;
    // No address at all is the normal case and passes without a word above. An address that is set
    // but unusable also leads to this machine's database, with a note saying why.
    if (!*address) {
        choice.note = QCoreApplication::translate(
                          "StoreDoor", "the shared store's address in shoprank.conf cannot be used: %1; "
                                       "showing this machine's searches only")
                          .arg(address->reason());
        return choice;
    }
    // The copy must be taken before the shared address is set below. Otherwise local would name
    // the shared store too, since a place with an address takes that over its SQLite path.
    choice.local = choice.place;
    choice.place.shared = address->value();
    choice.place.timeout = m_keeping.sharedTimeout();
    choice.note =
        QCoreApplication::translate("StoreDoor", "the searches of every machine in the shared store %1")
            .arg(address->value().text());
    // Just %1 is filled in here. %2 stays in the text until opening fails and the reason is known;
    // ask and openReading put it in then.
    choice.fallbackNote = QCoreApplication::translate(
                              "StoreDoor", "the shared store %1 was not reached (%2); showing this machine's "
                                           "searches only")
                              .arg(address->value().text());
    return choice;
}

// Opens the stores that choose picks and hands them to the job on the worker's thread. The Stores
// object lives on the stack there and is gone when the job returns, so a job must copy what its
// reply needs and never keep the pointer or a store taken from it.
void StoreDoor::ask(QObject *context, const std::function<SharedStoreWorker::Reply(Result<Stores *>)> &job) {
    // This machine's database is made and brought up to date on this thread first.
    if (!m_keeping.store()) {
        // The job still runs, on the caller's thread and with a failure, so a caller gets its
        // reply in this case too. The reply is queued, so it does not run before ask has returned.
        const SharedStoreWorker::Reply reply = job(Fail(m_keeping.storeProblem()));
        if (reply && context)
            QMetaObject::invokeMethod(context, reply, Qt::QueuedConnection);
        return;
    }
    // The choice is made here and copied into the job, so the worker's thread does not have to
    // call Keeping.
    const StoreChoice choice = choose();
    m_keeping.sharedWorker().post(
        choice.place, choice.local, context,
        [choice, job](Result<RankStore *> chosen, Result<RankStore *> mine) -> SharedStoreWorker::Reply {
            if (!choice.local) {
                if (!chosen)
                    return job(chosen.failure());
                // Without a shared store, reading and local are the same database, and the null
                // pointer tells the other functions that there is nowhere to send notes.
                Stores stores{**chosen, **chosen, nullptr, choice.note};
                return job(&stores);
            }
            // This machine's database is required even when the shared store opened, because the
            // check list, the tracked shops and new notes are in it.
            if (!mine)
                return job(mine.failure());
            if (!chosen) {
                // Reading falls back to this machine. The reason goes into the note for the user
                // and also into the last field, by which the note functions know that a shared
                // store is set but was not reached.
                Stores stores{**mine, **mine, nullptr, QString(choice.fallbackNote).arg(chosen.reason()),
                              chosen.reason()};
                return job(&stores);
            }
            Stores stores{**chosen, **mine, *chosen, choice.note};
            return job(&stores);
        });
}

void StoreDoor::checksSeen(QObject *context, std::function<void(Result<std::vector<CheckSeen>>)> reply) {
    ask(context, [reply = std::move(reply)](Result<Stores *> stores) -> SharedStoreWorker::Reply {
        auto seen = stores ? (*stores)->reading.moves().checksSeen()
                           : Result<std::vector<CheckSeen>>(stores.failure());
        return [reply, seen = std::move(seen)] { reply(seen); };
    });
}

void StoreDoor::checkTrend(const Check &check, QObject *context,
                           std::function<void(Result<CheckTrend>)> reply) {
    ask(context, [reply = std::move(reply), check](Result<Stores *> stores) -> SharedStoreWorker::Reply {
        Result<CheckTrend> answer =
            stores ? readCheckTrend(**stores, check) : Result<CheckTrend>(stores.failure());
        // The shared store answered nothing useful: this machine's own searches, and a word that they are
        // only these.
        if (!answer && stores && (*stores)->shared) {
            // The retry passes this machine's store in both places and no shared one, so
            // readCheckTrend reads the trend without the filter by tracked shops. The first reason
            // is put in the note before answer is overwritten. If the retry fails as well, its
            // failure is what the reply gets.
            Stores local{(*stores)->local, (*stores)->local, nullptr,
                         QCoreApplication::translate("StoreDoor",
                                                     "the shared store could not be read (%1); showing this "
                                                     "machine's searches only")
                             .arg(answer.reason())};
            answer = readCheckTrend(local, check);
        }
        return [reply, answer = std::move(answer)] { reply(answer); };
    });
}

void StoreDoor::rowWords(qint64 searchSeq, int rank, qint64 beforeSeq, QObject *context,
                         std::function<void(QString)> reply) {
    ask(context,
        [reply = std::move(reply), searchSeq, rank,
         beforeSeq](Result<Stores *> stores) -> SharedStoreWorker::Reply {
            QString words;
            if (stores) {
                RankStore &store = (*stores)->reading;
                const auto row = store.series().keptRow(searchSeq, rank).valueOr(std::nullopt);
                if (row) {
                    const QString item = row->item();
                    words =
                        item.isEmpty() ? row->title : TargetText(Check::ItemSeller(item).nick, row->title);
                    const auto before = beforeSeq > 0 && !item.isEmpty()
                                            ? store.series().itemRow(beforeSeq, item).valueOr(std::nullopt)
                                            : std::nullopt;
                    const auto now = PriceFen(row->price);
                    const auto then = before ? PriceFen(before->price) : std::nullopt;
                    if (now && then && *now != *then)
                        words += u'\n' + PriceMoveText(*then, *now);
                    else if (now)
                        words += u'\n' + PriceText(*now);
                }
            }
            return [reply, words] { reply(words); };
        });
}

void StoreDoor::rivals(const Check &check, int top, QObject *context,
                       std::function<void(std::vector<RivalsAt>)> reply) {
    ask(context, [reply = std::move(reply), check, top](Result<Stores *> stores) -> SharedStoreWorker::Reply {
        std::vector<RivalsAt> along;
        if (stores)
            if (const auto searches = (*stores)->reading.series().topRows(check, top))
                along = RivalsAlong(*searches, top);
        return [reply, along = std::move(along)] { reply(along); };
    });
}

void StoreDoor::addNote(const Note &note, QObject *context, std::function<void(Done)> reply) {
    ask(context, [reply = std::move(reply), note](Result<Stores *> stores) -> SharedStoreWorker::Reply {
        Done done;
        QString sharing;
        if (!stores)
            done = stores.failure();
        else if (Result<Note> kept = keepNote(**stores, note, &sharing); !kept)
            done = kept.failure();
        else if (!sharing.isEmpty())
            done = Fail(sharing);
        return [reply, done] { reply(done); };
    });
}

void StoreDoor::removeNote(const QString &id, QObject *context, std::function<void(Done)> reply) {
    ask(context, [reply = std::move(reply), id](Result<Stores *> stores) -> SharedStoreWorker::Reply {
        Done done;
        QString sharing;
        if (!stores) {
            done = stores.failure();
        } else if (auto removed = dropNote(**stores, id, &sharing); !removed) {
            // Three kinds of failure follow one another here: the removal failed, no note has this
            // id, or the note was removed on this machine but the shared store was not told.
            done = removed.failure();
        } else if (!*removed) {
            done = Fail(QCoreApplication::translate("StoreDoor", "there is no note %1").arg(id));
        } else if (!sharing.isEmpty()) {
            done = Fail(sharing);
        }
        return [reply, done] { reply(done); };
    });
}

void StoreDoor::writeWorkbook(const QString &path, const WorkbookRequest &request, QObject *context,
                              std::function<void(Done)> reply) {
    ask(context,
        [reply = std::move(reply), path, request](Result<Stores *> stores) -> SharedStoreWorker::Reply {
            // A shared store is read with this machine's list and tracked shops.
            const Done written = stores ? WriteReport(path, (*stores)->reading, request,
                                                      (*stores)->shared ? &(*stores)->local : nullptr)
                                        : Done(stores.failure());
            return [reply, written] { reply(written); };
        });
}

// The reading connection is opened at the first call and kept, so the pointer stays valid as long
// as this object. Null means that this machine's database cannot be used.
RankStore *StoreDoor::reader() {
    if (m_reader)
        return &*m_reader;
    // Made and brought up to date first.
    RankStore *store = m_keeping.store();
    if (!store)
        return nullptr;
    // A connection of its own for reading, with SQLite's defaults: the file is read through a small page
    // cache instead of being mapped into memory, so a database of years costs a window little.
    Result<RankStore> opened = m_keeping.readStore();
    // Without a connection of its own, reading goes through the main store. m_reader stays empty,
    // so the next call tries again.
    if (!opened)
        return store;
    m_reader.emplace(std::move(*opened));
    return &*m_reader;
}

Result<std::vector<CheckOverview>> StoreDoor::overview(int recent,
                                                       const std::optional<std::vector<qint64>> &only) {
    RankStore *store = reader();
    if (!store)
        return Fail(QCoreApplication::translate("StoreDoor", "the rank database \"%1\" cannot be used: %2")
                        .arg(QDir::toNativeSeparators(m_keeping.files().database), m_keeping.storeProblem()));
    return store->overviews().read(recent, only);
}

Result<std::vector<Note>> StoreDoor::localNotes() {
    RankStore *store = reader();
    if (!store)
        return Fail(m_keeping.storeProblem());
    return store->noteBook().all();
}

// Opens connections that belong to the returned Reading, separate from the worker's and from
// m_reader. It does not ask Keeping to make the database first, as ask and storesNow do. The
// pointer said may be null.
Result<StoreDoor::Reading> StoreDoor::openReading(bool localOnly, QString *said) {
    const StoreChoice choice = choose(localOnly);
    Reading reading;
    if (choice.place.shared) {
        Result<RankStore> shared = OpenSharedStore(*choice.place.shared, choice.place.timeout);
        if (shared) {
            reading.chosen.emplace(std::move(*shared));
            // The list, its groups and the tracked shops are this machine's; a database not made yet has
            // none.
            if (Result<RankStore> local = m_keeping.readStore())
                reading.local.emplace(std::move(*local));
            return reading;
        }
        // A shared store that does not open is no failure: the reason is noted and control goes on
        // to this machine's database below.
        if (said)
            *said = QString(choice.fallbackNote).arg(shared.reason());
    } else if (said) {
        *said = choice.note;
    }
    Result<RankStore> local = m_keeping.readStore();
    if (!local)
        return local.failure();
    // Here chosen is this machine's database and local stays empty; local is filled just beside a
    // shared store.
    reading.chosen.emplace(std::move(*local));
    return reading;
}

Result<StoreDoor::Now> StoreDoor::storesNow(bool localOnly) {
    RankStore *store = m_keeping.store();
    if (!store)
        return Fail(m_keeping.storeProblem());
    // The object is on the heap because its stores.shared points into its own shared member.
    // Handing on the owning pointer leaves that address valid, where moving the object itself
    // would not.
    auto now = std::make_unique<NowStores>(*store);
    const StoreChoice choice = choose(localOnly);
    if (choice.place.shared) {
        Result<RankStore> shared = OpenSharedStore(*choice.place.shared, choice.place.timeout);
        if (shared)
            now->shared.emplace(std::move(*shared));
        else
            now->stores.away = shared.reason();
        now->stores.shared = now->shared ? &*now->shared : nullptr;
    }
    return Now(std::move(now));
}

// Waits for the shared store on the caller's thread. With localOnly no shared store is opened and
// away stays empty, so the note is kept here and sharing is set to an empty text.
Result<Note> StoreDoor::addNoteNow(const Note &note, bool localOnly, QString *sharing) {
    auto now = storesNow(localOnly);
    if (!now)
        return now.failure();
    return keepNote((*now)->stores, note, sharing);
}

Result<std::optional<Note>> StoreDoor::removeNoteNow(const QString &id, bool localOnly, QString *sharing) {
    auto now = storesNow(localOnly);
    if (!now)
        return now.failure();
    // The stores opened for this call close when now goes out of scope; the note returned is a
    // copy and outlives them.
    return dropNote((*now)->stores, id, sharing);
}

} // namespace shoprank
