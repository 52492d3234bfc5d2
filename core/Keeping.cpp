// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Keeping.h"

#include "search/Cookies.h"

#include "base/SafeSave.h"
#include "core/HistoryImport.h"
#include "core/SharedStoreWorker.h"
#include "search/BrowserFetcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace shoprank {

// The initialisers read `m_files`, which is declared first, because the parameter has been moved
// from by then.
Keeping::Keeping(DataFiles files, TrackerOptions options, QObject *parent)
    : QObject(parent), m_files(std::move(files)), m_options(std::move(options)),
      m_layoutUpdates(m_files.folder), m_history(m_files.history), m_archive(m_files.pages) {}

Keeping::~Keeping() {
    // A look still on its way (a terminal's search that ends the program) is waited for and kept: what it
    // found is not lost, and nothing outlives the program.
    if (m_look) {
        // The slot that would keep the result is queued to this object and can no longer run once
        // it is destroyed. `m_look` is still set only while that slot has not run, so nothing is
        // kept twice.
        m_look->wait();
        (void)keepFeedLook(*m_lookFound);
    }
}

// The opening is tried once in this object's life: after a failure each later call returns null,
// and the reason stays in `m_storeProblem`. The pointer returned leads into `m_store` and lives as
// long as this object.
RankStore *Keeping::store() {
    if (!m_storeOpened) {
        m_storeOpened = true;
        // Its folder is made as the data folder is; a folder that cannot be made is the reason told.
        const Done folder = MakeFolderFor(m_files.database);
        // A failed folder takes the same path as a failed opening, so the recorder and
        // storeProblem() get its reason too.
        Result<RankStore> opened =
            folder ? RankStore::openSqlite(m_files.database) : Result<RankStore>(folder.failure());
        if (opened) {
            m_store.emplace(std::move(*opened));
            // A failed import leaves the database as it was; the next opening tries again.
            (void)ImportHistoryIfEmpty(*m_store, m_history.lines());
        } else {
            m_storeProblem = opened.reason();
        }
        // The recorder is told in both cases; with a null store it has the file and the problem to
        // report.
        m_recorder.setStore(m_store ? &*m_store : nullptr);
        m_recorder.setStoreProblem(m_files.database, m_storeProblem);
    }
    return m_store ? &*m_store : nullptr;
}

// Asks for the store first, since before the opening was tried there is no problem to tell; empty
// when it went well.
QString Keeping::storeProblem() {
    store();
    return m_storeProblem;
}

// Opens a connection of its own and leaves `m_store` and the recorder as they are, so it can be
// called before store() without making the database.
Result<RankStore> Keeping::readStore() const {
    return RankStore::openSqlite(m_files.database, RankStore::Opening::ReadOnly);
}

void Keeping::prepareRecording() {
    store();
}

// The reference leads into `m_settings`: do not hold it across setSetting(), which empties that,
// and expect its content to change when a later call reads the file again.
const Result<Settings> &Keeping::settings() {
    // Read again when the file changed: a setting made from a terminal or by hand reaches an open window.
    const QFileInfo info(m_files.settings);
    // A missing file has the stamp {-1, -1}, so a file that appears or is deleted counts as
    // changed like one that was edited.
    const std::pair<qint64, qint64> stamp{info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1,
                                          info.exists() ? info.size() : -1};
    if (!m_settings || stamp != m_settingsStamp) {
        m_settings = ReadSettings(m_files.settings);
        m_settingsStamp = stamp;
        // Makes pace() take its values from the new settings at the next request.
        m_paceSet = false;
    }
    return *m_settings;
}

Done Keeping::setSetting(const QString &key, const QString &value) {
    Done written = WriteSetting(m_files.settings, key, value);
    // Dropped whether or not the writing succeeded, so the next read does not depend on the time
    // and size of the file having changed.
    m_settings.reset();
    return written;
}

// Three outcomes: nothing configured, a failure with its reason, or an address. An address given
// by setSharedAddress() is used without reading the settings, so it works with an unreadable
// shoprank.conf too.
std::optional<Result<SharedAddress>> Keeping::sharedAddress() {
    if (m_sharedOverride)
        return ParseSharedAddress(*m_sharedOverride);
    const Result<Settings> &read = settings();
    if (!read)
        return read.failure();
    if (!read->central)
        return std::nullopt;
    return ParseSharedAddress(*read->central);
}

// Settings that cannot be read give the default timeout instead of a failure.
std::chrono::seconds Keeping::sharedTimeout() {
    const Result<Settings> &read = settings();
    return read ? read->centralTimeout : Settings{}.centralTimeout;
}

const Result<LoadedLayout> &Keeping::layoutInUse() {
    // The result, a failure included, is kept until keepFeedLook() adopts a layout or
    // useFeedLayout() is called; both empty `m_layout`, which ends the references handed out from
    // it.
    if (!m_layout) {
        const Result<Settings> &read = settings();
        QString file = read ? read->layout : QString();
        // A relative name is meant from the data folder, not from the directory the program was
        // started in.
        if (!file.isEmpty() && QDir::isRelativePath(file))
            file = QDir(m_files.folder).filePath(file);
        if (file.isEmpty() && !m_files.folder.isEmpty()) {
            const QString beside = QDir(m_files.folder).filePath(QStringLiteral("layout.json"));
            if (QFile::exists(beside))
                file = beside;
        }
        // Once a file is chosen its failure is final: a broken layout.json does not fall through
        // to the feed's layout or the built-in one.
        if (!file.isEmpty()) {
            m_layout = LoadLayoutFile(file);
        } else if (const std::optional<AdoptedLayout> adopted = m_layoutUpdates.inUse()) {
            Result<LoadedLayout> loaded = LoadLayoutFile(adopted->file);
            // The version marks the layout as the feed's; layoutInUseReason() tells it by this
            // from a file placed by hand.
            if (loaded)
                loaded->feedVersion = adopted->version;
            m_layout = std::move(loaded);
        } else {
            m_layout = BuiltInLayout();
        }
    }
    return *m_layout;
}

QString Keeping::layoutInUseReason() {
    const Result<LoadedLayout> &inUse = layoutInUse();
    if (!inUse)
        return inUse.reason();
    const QString path = QDir::toNativeSeparators(inUse->origin);
    // The order of the cases matters: a feed layout is a file with an origin as well, so it must
    // be told apart before the origin is looked at. An empty origin then means the built-in
    // layout.
    if (inUse->feedVersion > 0) {
        const std::optional<AdoptedLayout> adopted = m_layoutUpdates.inUse();
        return QCoreApplication::translate("Tracker",
                                           "version %1 from the layout feed (%2), in use since %3: %4")
            .arg(inUse->feedVersion)
            .arg(path,
                 adopted ? adopted->since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                         : QString(),
                 adopted ? adopted->why : QString());
    }
    if (inUse->origin.isEmpty())
        return QCoreApplication::translate("Tracker", "the built-in one");
    const Result<Settings> &read = settings();
    if (read && !read->layout.isEmpty())
        return QCoreApplication::translate("Tracker",
                                           "%1, named by layout= in shoprank.conf; a file placed by hand "
                                           "wins over the layout feed")
            .arg(path);
    return QCoreApplication::translate("Tracker",
                                       "%1, placed in the data folder by hand; a file placed by hand "
                                       "wins over the layout feed")
        .arg(path);
}

// Gathers by value all that a look needs, so that LookAtFeed() can run on another thread without
// touching this object.
FeedLookInput Keeping::feedLookInput(const QString &keyword) {
    FeedLookInput input;
    const Result<Settings> &read = settings();
    const Settings set = read ? *read : Settings{};
    input.feed = set.layoutFeed;
    input.key = set.layoutFeedKey;
    input.caFile = set.layoutFeedCa;
    if (!input.caFile.isEmpty() && QDir::isRelativePath(input.caFile))
        input.caFile = QDir(m_files.folder).filePath(input.caFile);
    const std::optional<AdoptedLayout> inUse = m_layoutUpdates.inUse();
    input.inUse = inUse ? inUse->version : 0;
    // This can be above the version in use: with 3 and 5 adopted and 3 chosen again, `inUse` is 3
    // and `newestAdopted` 5.
    for (const AdoptedLayout &a : m_layoutUpdates.adopted())
        input.newestAdopted = std::max(input.newestAdopted, a.version);
    input.unread = m_layoutUpdates.unread();
    // Without a keyword `freshPage` stays unset, and the look has no means of making a search.
    if (keyword.isEmpty())
        return input;
    input.freshFor = keyword;
    // A fresh search runs where the look runs (perhaps away from the window's thread): it takes copies.
    const std::string host = m_options.host;
    // The session goes with a fresh search as with any other: the candidate's host only, over https.
    const std::vector<std::string> kept = session().kept().value_or(std::vector<std::string>{});
    // The cookie lines are picked inside the call, because which of them may go along depends on
    // the layout being tried.
    input.freshPage = [makeFetcher = fetcherMaker(), keyword, host, kept](const PageLayout &layout) {
        const std::unique_ptr<PageFetcher> fetcher = makeFetcher(layout);
        return FetchFirstPage(*fetcher, layout, keyword, host, Session::LinesFor(kept, layout, host));
    };
    return input;
}

Done Keeping::keepFeedLook(const FeedFind &found) {
    Done kept = m_layoutUpdates.keep(found);
    // The other outcomes leave the layout in use as it was, so it need not be read again.
    if (found.look.outcome == FeedLook::Outcome::Adopted)
        m_layout.reset();
    return kept;
}

bool Keeping::lookAtFeed(const QString &keyword, QObject *context,
                         std::function<void(const FeedFind &)> then) {
    if (m_look)
        return false;
    // Shared by the thread that fills it, the two slots below and `m_lookFound`, through which the
    // destructor reaches it.
    auto found = std::make_shared<FeedFind>();
    m_lookFound = found;
    // The input is gathered here, on the calling thread, when the capture is initialised; the new
    // thread gets only the finished copy.
    m_look = QThread::create([input = feedLookInput(keyword), found] { *found = LookAtFeed(input); });
    m_look->setParent(this);
    // Connected before `then`, so the result is kept and a failure to keep it is in the message
    // when `then` reads it. `m_look` is null by that time, so `then` may start another look.
    connect(m_look, &QThread::finished, this, [this, found] {
        m_look->deleteLater();
        m_look = nullptr;
        m_lookFound.reset();
        if (const Done kept = keepFeedLook(*found); !kept)
            found->look.message = kept.reason();
    });
    connect(m_look, &QThread::finished, context, [found, then = std::move(then)] { then(*found); });
    m_look->start();
    return true;
}

Done Keeping::useFeedLayout(int version) {
    Done used = m_layoutUpdates.use(version);
    // Emptied even when the change failed; the layout is then read afresh from whatever is in use.
    m_layout.reset();
    return used;
}

// Gives callers a layout even when the file is refused; it is claimRun() that keeps a run from
// starting on this substitute.
const PageLayout &Keeping::layout() {
    const Result<LoadedLayout> &inUse = layoutInUse();
    return inUse ? inUse->layout : BuiltInLayout().layout;
}

RequestPace &Keeping::pace() {
    // shoprank.conf read again when it changed: a pace set meanwhile holds from the next request on.
    (void)settings();
    // The settings() call above must come first, as it clears this flag when the file changed.
    // Unreadable settings leave the earlier pace in force until the file changes again.
    if (!m_paceSet) {
        m_paceSet = true;
        if (const Result<Settings> &read = settings())
            m_pace.set(read->paceMs, read->paceJitterMs);
    }
    return m_pace;
}

PageLayout Keeping::layoutFor(const Check &check) {
    if (!check.onPhone())
        return layout();
    // A copy, so the change of scheme below does not reach the layout in use.
    PageLayout phone = PhoneLayoutOf(layout());
    // The browser carries the seller's cookies: it asks where they may travel, over https (a stand-in on
    // this machine aside), also where the computer's layout asks over http.
    if (!SessionTravels(phone, m_options.host))
        phone.scheme = "https";
    return phone;
}

std::unique_ptr<PageFetcher> Keeping::makeFetcher(const PageLayout &layout) {
    return fetcherMaker()(layout);
}

std::unique_ptr<PageFetcher> Keeping::makeFetcher() {
    return fetcherMaker()(layout());
}

std::function<std::unique_ptr<PageFetcher>(const PageLayout &)> Keeping::fetcherMaker() const {
    // Copies only: a fresh search that tries a layout from the feed makes its fetcher away from this thread.
    return [testMaker = m_options.makeFetcher, settings = m_options.fetcher,
            profile = QDir(m_files.folder).filePath(QStringLiteral("browser"))](
               const PageLayout &layout) -> std::unique_ptr<PageFetcher> {
        // A maker from the options goes before both of the program's fetchers and is told only the
        // way of fetching, not the layout.
        if (testMaker)
            return testMaker(layout.fetch);
        if (layout.fetch == FetchWay::Browser)
            return std::make_unique<BrowserFetcher>(BrowserSettings{{}, profile, true, layout.phone}, layout);
        return std::make_unique<CurlFetcher>(settings);
    };
}

// Made at the first need, so the secret store is not opened here before something asks for the
// session.
Session &Keeping::session() {
    if (!m_session)
        m_session.emplace(m_files.folder, SecretStore::Open(m_files.folder));
    return *m_session;
}

std::vector<std::string> Keeping::sessionCookies(const Check &check) {
    // Goes through layoutFor(), so a phone's check gets the cookies for the phone layout's host
    // and scheme.
    return session().cookieLines(layoutFor(check), m_options.host);
}

SessionState Keeping::sessionState() {
    return session().state(layout(), m_options.host);
}

// The claim is taken last, after every check that can refuse: a failed call leaves nothing claimed
// and needs no releaseRun().
Done Keeping::claimRun(const QString &what) {
    if (!m_runClaim.isEmpty())
        return Fail(QCoreApplication::translate("Tracker", "%1 is running; wait until it ends, or stop it")
                        .arg(m_runClaim));
    // A layout file or a pace that cannot be used is said at the run, never half-used.
    if (const Result<LoadedLayout> &inUse = layoutInUse(); !inUse)
        return inUse.failure();
    if (const Result<Settings> &read = settings(); !read)
        return read.failure();
    // An empty `m_runClaim` means that nothing runs, so a run without a name still needs some text
    // to hold the claim.
    m_runClaim = what.isEmpty() ? QStringLiteral("?") : what;
    return {};
}

// Frees the claim whoever holds it; only the run whose claimRun() succeeded may call this.
void Keeping::releaseRun() {
    m_runClaim.clear();
}

SharedStoreWorker &Keeping::sharedWorker() {
    if (!m_worker)
        m_worker = std::make_unique<SharedStoreWorker>();
    return *m_worker;
}

void Keeping::searchEnded() {
    // With sharing in the background off, the database is not even opened. Past this line
    // `m_store` is set, which the count below relies on.
    if (!m_shareInBackground || !store())
        return;
    const auto address = sharedAddress();
    if (!address)
        return;
    // An address that cannot be used is told where a sending would be: the searches wait here.
    if (!*address) {
        emit shareFinished(0, m_store->sync().unsentCount().valueOr(0), address->reason(), false);
        return;
    }
    StorePlace shared;
    shared.shared = address->value();
    shared.timeout = sharedTimeout();
    const QString database = m_files.database;
    // The work uses copies of the address, the timeout and the database path; `this` is used only
    // in the reply it returns, which emits the signal.
    sharedWorker().post(
        shared, this, [this, database](Result<RankStore *> sharedStore) -> SharedStoreWorker::Reply {
            // This machine's database has a connection of this thread's own for the sending.
            Result<RankStore> local = RankStore::openSqlite(database);
            RankStore::Sent sent;
            if (!local) {
                sent.problem = local.reason();
                // Tells a failure of this machine's database from one of the shared store; the
                // searches left cannot be counted in this case.
                sent.localFailure = true;
            } else if (!sharedStore) {
                sent.problem = sharedStore.reason();
                sent.left = local->sync().unsentCount().valueOr(0);
            } else {
                sent = local->sync().sendUnsentTo((*sharedStore)->connection());
            }
            return [this, sent] {
                emit shareFinished(sent.sent, sent.left, sent.problem.value_or(QString()), sent.localFailure);
            };
        });
}

// Sends on the calling thread and returns when done, over a connection of its own and not through
// sharedWorker().
RankStore::Sent Keeping::shareNow(const std::function<bool()> &stop) {
    RankStore::Sent sent;
    const auto address = sharedAddress();
    // Each of these cases returns an empty result without a problem; sharedAddress() and
    // storeProblem() hold the reasons.
    if (!address || !*address || !store())
        return sent;
    Result<RankStore> shared = OpenSharedStore(address->value(), sharedTimeout());
    if (!shared) {
        sent.problem = shared.reason();
        // Nothing was sent, so every unsent search is still waiting and is reported as left.
        sent.left = m_store->sync().unsentCount().valueOr(0);
        return sent;
    }
    return m_store->sync().sendUnsentTo(shared->connection(), stop);
}

} // namespace shoprank
