// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "core/Market.h"
#include "core/SharedStoreWorker.h"
#include "core/StoreWorkbook.h"
#include "store/Overview.h"
#include "store/RankStore.h"
#include "store/Trend.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace shoprank {

class Keeping;

// Which store answers a question about what was searched, decided once from the settings: the shared store
// when one is set (every machine's searches, read with this machine's list and tracked shops), else this
// machine's database; and, when the shared one is away, this machine's again, with a word that only its
// searches are shown.
struct StoreChoice {
    StorePlace place;                // the store asked first
    std::optional<StorePlace> local; // this machine's database, when `place` is the shared store
    QString note;                    // what is shown, in words; empty for this machine's database alone
    QString fallbackNote;            // with %1 for why: when the shared store is away
};

// A check's searches as 排名走势 shows them.
struct CheckTrend {
    Trend trend;
    std::vector<Note> notes; // of the check, its group and all checks, oldest first
    QString group;           // of the check in this machine's list
    QString note;            // which store they come from, or that the shared one was away
};

// The stores a question is answered from: the one chosen (or this machine's when the shared one is away),
// and this machine's own (its list, its tracked shops, where notes are kept).
struct Stores {
    RankStore &reading;
    RankStore &local;
    RankStore *shared = nullptr; // the shared store, when it was reached
    QString note;
    QString away = {}; // why the shared store was not reached, when one is set and it was not
};

// The one door to the stores: windows and commands ask it for a check's searches, the checks searched, the
// notes, the overview's rows and a workbook of a selection, and never choose a store themselves. A window's
// question is answered on the stores' own thread (a shared store that is slow or away never holds a
// window), its reply on the window's thread; a command's is answered at once.
class StoreDoor : public QObject {
    Q_OBJECT
public:
    explicit StoreDoor(Keeping &keeping, QObject *parent = nullptr);
    ~StoreDoor() override;

    // The choice the settings make (`localOnly`: the command line's --local).
    StoreChoice choose(bool localOnly = false);

    // For a window: each answers on `context`'s thread, unless `context` is gone by then.
    void checksSeen(QObject *context, std::function<void(Result<std::vector<CheckSeen>>)> reply);
    void checkTrend(const Check &check, QObject *context, std::function<void(Result<CheckTrend>)> reply);
    // What hovering a chart's point tells of its row: the item's number and title, and how its price moved
    // since `beforeSeq`'s search (0: not asked), when the item was in both.
    void rowWords(qint64 searchSeq, int rank, qint64 beforeSeq, QObject *context,
                  std::function<void(QString)> reply);
    // The shops of a check's first `top` places along its searches: 排名走势's 竞争格局.
    void rivals(const Check &check, int top, QObject *context,
                std::function<void(std::vector<RivalsAt>)> reply);
    // A note kept here and sent on to the shared store at once; removed where it lives. The reply says what
    // went wrong, or that it is kept here only while the shared store is away.
    void addNote(const Note &note, QObject *context, std::function<void(Done)> reply);
    void removeNote(const QString &id, QObject *context, std::function<void(Done)> reply);
    void writeWorkbook(const QString &path, const WorkbookRequest &request, QObject *context,
                       std::function<void(Done)> reply);
    // This machine's list at a glance, read at once on a connection of the caller's thread that maps nothing
    // into memory: a local file, read in a few ms however long the list.
    Result<std::vector<CheckOverview>>
    overview(int recent, const std::optional<std::vector<qint64>> &only = std::nullopt);
    Result<std::vector<Note>> localNotes();

    // For a command: the store to read, read only (never made or changed), opened at once; `said` gets a
    // word when the shared one could not be used.
    struct Reading {
        std::optional<RankStore> chosen;
        std::optional<RankStore> local; // this machine's, when `chosen` is the shared store and it exists
        RankStore &store() { return *chosen; }
        RankStore *list() { return local ? &*local : &*chosen; }
    };
    Result<Reading> openReading(bool localOnly, QString *said);
    // The same as addNote() and removeNote(), answered at once, by the same rules: a note is kept here and
    // sent on to the shared store at once (`sharing` gets why not); one is removed by its id or the start
    // of it (at least 4 characters, one note only), where it lives: here, or in the shared store for
    // another machine's; none when there is no such note.
    Result<Note> addNoteNow(const Note &note, bool localOnly, QString *sharing);
    Result<std::optional<Note>> removeNoteNow(const QString &id, bool localOnly, QString *sharing);

private:
    // The stores of a question answered at once: this machine's and, when one is set, the shared one.
    struct NowStores {
        explicit NowStores(RankStore &local) : stores{local, local, nullptr, {}, {}} {}
        std::optional<RankStore> shared;
        Stores stores;
    };
    using Now = std::unique_ptr<NowStores>;
    Result<Now> storesNow(bool localOnly);

    void ask(QObject *context, const std::function<SharedStoreWorker::Reply(Result<Stores *>)> &job);
    RankStore *reader();

    Keeping &m_keeping;
    std::optional<RankStore> m_reader; // this thread's own reading connection of this machine's database
};

} // namespace shoprank
