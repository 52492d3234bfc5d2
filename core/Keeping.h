// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "core/DataFolder.h"
#include "core/LayoutUpdates.h"
#include "core/RankRecorder.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "history/HistoryList.h"
#include "history/PageArchive.h"
#include "search/CurlFetcher.h"
#include "search/Layout.h"
#include "search/RequestPace.h"
#include "search/SearchController.h"
#include "store/RankStore.h"
#include "store/SharedStore.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace shoprank {

class SharedStoreWorker;

// How the checks of this program are run; the defaults are the program's, a test or the command line
// changes some.
struct TrackerOptions {
    std::string host; // empty: the layout's; a test's server otherwise
    FetcherSettings fetcher;
    // Makes the page fetchers instead of the program's own (a test's); none: the program's.
    std::function<std::unique_ptr<PageFetcher>(FetchWay way)> makeFetcher;
    RetryPolicy retry;
    int pageLimit = 0; // 0: every page
};

// What a data folder keeps — the history file, the rank database, the settings, the saved pages, the
// shared store they name — and the recording of every check into them; and the one marketplace client a
// program is (claimRun). The checks run on it (CheckRun, ListRun); the Tracker above adds what runs them.
class Keeping : public QObject {
    Q_OBJECT
public:
    explicit Keeping(DataFiles files, TrackerOptions options = {}, QObject *parent = nullptr);
    ~Keeping() override;

    const DataFiles &files() const { return m_files; }
    const TrackerOptions &options() const { return m_options; }

    HistoryList &history() { return m_history; }
    const HistoryList &history() const { return m_history; }
    // Reads the history file; the message for the user when it exists but cannot be read.
    Done loadHistory() { return m_history.load(); }
    PageArchive &archive() { return m_archive; }
    RankRecorder &recorder() { return m_recorder; }

    // The rank database, opened at the first need (so a window is on screen before it is touched) and
    // made when missing; the history's searches are imported into one that holds none yet. Null when
    // it cannot be used; storeProblem() says why.
    RankStore *store();
    QString storeProblem();
    // The rank database for reading only: never made, never changed. Why not, when there is none yet or
    // it cannot be read.
    Result<RankStore> readStore() const;
    // Gets the recorder ready for a search: the database opened, or its problem told at the search.
    void prepareRecording();

    // shoprank.conf, read at the first need; its problem when it cannot be read.
    const Result<Settings> &settings();
    // Sets one of shoprank.conf's settings, as WriteSetting does; read again at the next need.
    Done setSetting(const QString &key, const QString &value);
    // The shared store's address: the one given (the command line's --central), else shoprank.conf's.
    // Nothing when none is configured; the reason when it is no usable address.
    void setSharedAddress(const QString &address) { m_sharedOverride = address; }
    std::optional<Result<SharedAddress>> sharedAddress();
    std::chrono::seconds sharedTimeout();

    // The page layout in use: shoprank.conf's layout=, else the data folder's layout.json (a file placed
    // by hand always wins), else the one adopted from the layout feed, else the built-in one. A file that
    // cannot be used is refused whole, with its fault: nothing runs then.
    const Result<LoadedLayout> &layoutInUse();
    // Why the layout in use is the one in use, in words.
    QString layoutInUseReason();
    // The layouts from the feed, and what a look at it needs; `keyword`: one a fresh search may try a
    // newer layout on when no page waits to be read.
    LayoutUpdates &layoutUpdates() { return m_layoutUpdates; }
    FeedLookInput feedLookInput(const QString &keyword);
    // Keeps what a look found; the layout in use is read again when it changed.
    Done keepFeedLook(const FeedFind &found);
    // Goes to an adopted layout of the feed (0: none); the layout in use is read again.
    Done useFeedLayout(int version);
    // Looks at the layout feed away from this thread (a feed slow to answer never holds a window), keeps what
    // it found and then calls `then` with it, on this thread, while `context` lives. False, and nothing
    // happens, while a look is on its way.
    bool lookAtFeed(const QString &keyword, QObject *context, std::function<void(const FeedFind &)> then);
    bool lookingAtFeed() const { return m_look != nullptr; }
    // The layout searches are made with: the one in use, or the built-in one while a file is refused.
    const PageLayout &layout();
    // The layout a check is searched with: the layout in use, or for a phone's check its phone section
    // (PhoneLayoutOf).
    PageLayout layoutFor(const Check &check);
    // The pause between two requests, shoprank.conf's pace_ms and pace_jitter_ms.
    RequestPace &pace();
    // A page fetcher for the layout in use: the one way its pages must be fetched.
    std::unique_ptr<PageFetcher> makeFetcher(const PageLayout &layout);
    std::unique_ptr<PageFetcher> makeFetcher();
    // The seller's session with the marketplace.
    Session &session();
    // The session's cookies for the host searched.
    // The session for the host the check is searched on (a phone's search may ask another host).
    std::vector<std::string> sessionCookies(const Check &check);
    // The session as the searches of the layout in use see it.
    SessionState sessionState();

    // The page of the last search the marketplace held back with a verification, for the seller to solve
    // in ShopRank's browser (a person's job); empty once a page is read right again.
    const QString &verificationAddress() const { return m_verificationAddress; }
    void setVerificationAddress(const QString &address) { m_verificationAddress = address; }

    // One search or list of searches runs at a time in a program, whoever starts it (the main window's
    // search, the list of checks, a schedule): the marketplace sees one client, and two runs never
    // interleave their pages. `what` names the run for whoever asks while it goes on.
    Done claimRun(const QString &what);
    void releaseRun();
    bool runClaimed() const { return !m_runClaim.isEmpty(); }

    // A search has ended: a window sends its searches to the shared store in the background.
    void searchEnded();
    // Sends every search the shared store lacks, now; `stop` is asked between two searches.
    RankStore::Sent shareNow(const std::function<bool()> &stop = {});
    // The window's way: in the background, never waiting; shareFinished tells how it went.
    void setShareInBackground(bool background) { m_shareInBackground = background; }
    SharedStoreWorker &sharedWorker();

signals:
    // `localFailure`: the problem is this machine's database, not the shared store.
    void shareFinished(int sent, int left, const QString &problem, bool localFailure);

private:
    // Makes the page fetcher of a layout: the one way its pages must be fetched.
    std::function<std::unique_ptr<PageFetcher>(const PageLayout &)> fetcherMaker() const;

    DataFiles m_files;
    TrackerOptions m_options;
    std::optional<Result<LoadedLayout>> m_layout;
    LayoutUpdates m_layoutUpdates;
    QThread *m_look = nullptr; // a look at the layout feed on its way
    std::shared_ptr<FeedFind> m_lookFound;
    RequestPace m_pace;
    bool m_paceSet = false;
    std::optional<Session> m_session;
    HistoryList m_history;
    PageArchive m_archive;
    RankRecorder m_recorder{m_history};
    bool m_storeOpened = false;
    std::optional<RankStore> m_store;
    QString m_storeProblem;
    std::optional<Result<Settings>> m_settings;
    std::pair<qint64, qint64> m_settingsStamp{-1, -1}; // the file's time and size when read
    std::optional<QString> m_sharedOverride;
    bool m_shareInBackground = false;
    QString m_runClaim;
    QString m_verificationAddress;
    std::unique_ptr<SharedStoreWorker> m_worker;
};

} // namespace shoprank
