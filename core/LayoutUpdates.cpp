// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LayoutUpdates.h"

#include "base/ReadAtMost.h"
#include "base/SafeSave.h"
#include "gbk/Gbk.h"
#include "search/Layout.h"
#include "search/PageFetcher.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>

namespace shoprank {

namespace {

constexpr int kKeptRefusals = 20;
constexpr int kKeptUnread = 20;
// In seconds, the unit QDateTime::secsTo answers in: 24 * 3600 = 86400.
constexpr qint64 kDay = qint64(24) * 3600;
constexpr qint64 kHour = 3600;

// Times are kept in UTC and to the whole second, so moving the machine to another time zone does
// not shift the spans due() measures.
QString isoOf(const QDateTime &t) {
    return t.toUTC().toString(Qt::ISODate);
}

// A missing or malformed value gives an invalid QDateTime; due() counts on that to tell "never
// looked" from a real time.
QDateTime timeOf(const QJsonValue &v) {
    return QDateTime::fromString(v.toString(), Qt::ISODate);
}

QString stateFile(const QString &folder) {
    return QDir(folder).filePath(QStringLiteral("state.json"));
}

// A state file that is missing, cannot be read or holds no JSON object reads as an empty object,
// the same as a data folder that never looked at the feed. Callers then get empty lists, version 0
// and invalid times instead of an error.
QJsonObject readState(const QString &folder) {
    QFile file(stateFile(folder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Result<QByteArray> text = ReadAtMost(file, qint64(1024) * 1024);
    return text ? QJsonDocument::fromJson(*text).object() : QJsonObject{};
}

// Writes the whole object, not a change to it. A caller must start from readState() and alter only
// its own keys, or the lists the other methods keep there are lost.
Done writeState(const QString &folder, const QJsonObject &state) {
    return SaveWhole(stateFile(folder), QJsonDocument(state).toJson());
}

// The one place the name of a kept layout is built: version 7 gives a name ending in "-7.json".
// keep() saves under it, and adopted() and use() look for it, so changing the pattern loses the
// layouts already saved.
QString layoutFileName(int version) {
    return QStringLiteral("%1-%2.json").arg(QLatin1String(kFeedLayoutName)).arg(version);
}

// The bytes a text stands as on a page the layout reads; none when the page's charset cannot hold it.
std::optional<QByteArray> pageBytes(const PageLayout &layout, const QString &text) {
    // A page is searched as raw bytes, so the text has to stand in the page's own charset first;
    // the same word has other bytes in UTF-8 than in GBK.
    if (layout.utf8)
        return text.toUtf8();
    return ToGbkExact(text);
}

// An empty needle would be found in every page, as std::string::find answers 0 for it; here it
// counts as not there.
bool contains(const std::string &haystack, const QByteArray &needle) {
    return !needle.isEmpty() && haystack.find(needle.toStdString()) != std::string::npos;
}

// The newest entry of the marketplace's layouts in an index.
const FeedEntry *newest(const std::vector<FeedEntry> &entries) {
    // Entries under another name are passed over, and the order of the index does not matter:
    // versions 3, 7, 5 give 7. Of two entries with the same version the first stays. Null when the
    // index has none; otherwise the pointer is into `entries`, which must outlive it.
    const FeedEntry *best = nullptr;
    for (const FeedEntry &e : entries)
        if (e.name == QLatin1String(kFeedLayoutName) && (!best || e.version > best->version))
            best = &e;
    return best;
}

// For a look that came to no verdict on a layout. keep() stores the message as the look's problem
// and leaves the list of refusals alone.
FeedFind unreachable(const QString &reason) {
    FeedFind f;
    f.look.outcome = FeedLook::Outcome::Unreachable;
    f.look.message =
        QCoreApplication::translate("LayoutUpdates", "the layout feed could not be reached: %1").arg(reason);
    return f;
}

// For something the feed did deliver but that must not be used; keep() adds it to the list of
// refusals. Version 0 stands for the index itself, refused before any version was picked from it.
FeedFind refused(int version, const QString &reason) {
    FeedFind f;
    f.look.outcome = FeedLook::Outcome::Refused;
    f.look.version = version;
    f.look.message = reason;
    return f;
}

// Fetches a file and its ".minisig" beside it, and hands the bytes out only once the signature
// fits one of `keys`, so callers never parse unchecked bytes. On failure `signatureFault` tells
// the two kinds apart: true makes LookAtFeed refuse, false makes it report the feed as
// unreachable.
Result<QByteArray> signedFile(const QString &address, qsizetype limit, const FeedLookInput &input,
                              const std::vector<MinisignKey> &keys, bool *signatureFault) {
    *signatureFault = false;
    // A file longer than the index says is not the file it signed: refused, never read on.
    Result<QByteArray> body = FetchFeedFile(address, limit, input.caFile, signatureFault);
    if (!body)
        return body;
    const Result<QByteArray> signature =
        FetchFeedFile(address + QStringLiteral(".minisig"), kMaxSignatureBytes, input.caFile);
    // Once the file itself has come, a signature that cannot be fetched counts as a signature
    // fault, whatever kept it away: the result is a refusal, not an unreachable feed.
    if (!signature) {
        *signatureFault = true;
        return Fail(QCoreApplication::translate("LayoutUpdates", "%1 has no signature: %2")
                        .arg(address, signature.reason()));
    }
    const SignatureCheck check = CheckMinisign(*body, *signature, keys);
    if (!check.good) {
        *signatureFault = true;
        return Fail(QStringLiteral("%1: %2").arg(address, check.reason));
    }
    return body;
}

} // namespace

QString LayoutNewsText(int version) {
    return QCoreApplication::translate("LayoutUpdates", "the page layout was updated by itself (version %1)")
        .arg(version);
}

// Turns the fetcher's signals into a plain return value by running a local event loop until a
// page, an error or the end of one minute. The thread's other events are still delivered
// meanwhile, so a caller must expect its own slots to run before this returns.
Result<QByteArray> FetchFirstPage(PageFetcher &fetcher, const PageLayout &layout, const QString &keyword,
                                  const std::string &host, const std::vector<std::string> &cookies) {
    // Done before the fetcher is touched: a keyword the charset cannot hold costs no request.
    const std::optional<QByteArray> bytes = pageBytes(layout, keyword);
    if (!bytes)
        return Fail(QCoreApplication::translate("LayoutUpdates",
                                                "the keyword cannot be written in the page's charset"));
    fetcher.useLayout(layout);
    fetcher.setCookies(cookies);
    // Stays empty unless one of the two signals came, which is how a timeout is told from a
    // failure after the loop.
    std::optional<Result<QByteArray>> answer;
    QEventLoop loop;
    // `loop` is the context of both connections, so they end with it; the lambdas hold references
    // to locals and must not be called after this function has returned, though the fetcher lives
    // on.
    QObject::connect(&fetcher, &PageFetcher::doneString, &loop, [&](const QByteArray &body, int) {
        answer = body;
        loop.quit();
    });
    QObject::connect(&fetcher, &PageFetcher::error, &loop, [&](FetchFailure why) {
        answer = Fail(FetchFailureText(why));
        loop.quit();
    });
    // Bound to the loop as well: when the page comes sooner, the timer cannot fire on a loop that
    // is gone.
    QTimer::singleShot(std::chrono::minutes(1), &loop, &QEventLoop::quit);
    if (!fetcher.start(SearchAddress(layout, std::string_view(bytes->constData(), std::size_t(bytes->size())),
                                     1, false, host)))
        return Fail(QCoreApplication::translate("LayoutUpdates", "the page could not be asked for"));
    loop.exec();
    fetcher.endRun();
    // The request may still be running here, so it is cancelled before the fetcher goes back to
    // the caller.
    if (!answer) {
        fetcher.cancel();
        return Fail(QCoreApplication::translate("LayoutUpdates", "no page came within a minute"));
    }
    return *answer;
}

// Judges a layout by one page: it must read at least one item and, when the seller can be seen in
// the page's bytes, find that seller among the items. The text returned on success ends up in the
// reason the layout was adopted, the failure in the reason it was refused.
Result<QString> TryLayoutOn(const PageLayout &layout, const QByteArray &page, const QString &seller) {
    // Only the page's bytes are at hand, so status 200 and the layout's own host are passed for
    // the answer they came with.
    const PageReading read = ReadAnswer(layout, page, 200, layout.host);
    if (read.kind != PageKind::Results || read.items.empty())
        return Fail(QCoreApplication::translate("LayoutUpdates", "it does not read the page either"));
    // The seller on the page must be found by it: a layout that reads items but not the right fields
    // would put every rank out of reach.
    const std::optional<QString> item = Check::ItemOf(seller);
    // What to look for in the raw page, without help from the layout under trial: "id=" and the
    // number when the seller is given as an item, else the name in the page's charset. A name that
    // charset cannot hold gives no mark, and the seller is then not asked for.
    const std::optional<QByteArray> mark =
        item ? std::optional<QByteArray>(QByteArray("id=") + item->toLatin1()) : pageBytes(layout, seller);
    const std::string whole = page.toStdString();
    // A page may well lack the seller, who can rank further down or not at all. Only a page that
    // shows the mark obliges the layout to find it; otherwise the items alone decide.
    if (!seller.isEmpty() && mark && contains(whole, *mark)) {
        const std::string wanted = item ? item->toStdString() : mark->toStdString();
        // Ads do not count as finding the seller. Names are compared as bytes in the page's
        // charset, the form `mark` already has.
        const auto found = std::find_if(read.items.begin(), read.items.end(), [&](const PageItem &i) {
            return !i.ad && (item ? i.id == wanted : i.nick == wanted);
        });
        if (found == read.items.end())
            return Fail(QCoreApplication::translate("LayoutUpdates",
                                                    "it reads %1 items, but not %2's, which the page holds")
                            .arg(read.items.size())
                            .arg(seller));
        // The place counts from 1 among all items read: a match at index 4 is told as place 5.
        return QCoreApplication::translate("LayoutUpdates", "%1 items, %2 at place %3")
            .arg(read.items.size())
            .arg(seller)
            .arg(found - read.items.begin() + 1);
    }
    return QCoreApplication::translate("LayoutUpdates", "%1 items").arg(read.items.size());
}

// Runs one look from index to verdict. Each gate returns at once: signed index, newest entry,
// version, size, signature, hash, parse, marketplace, then the trial on pages. Nothing is stored
// here; the caller hands the result to LayoutUpdates::keep(), which saves the layout and records
// the outcome.
FeedFind LookAtFeed(const FeedLookInput &input) {
    FeedFind found;
    if (input.feed.isEmpty()) {
        found.look.message =
            QCoreApplication::translate("LayoutUpdates", "the layout feed is off (layout_feed=off)");
        return found;
    }
    // Without usable keys nothing could be checked, so the look ends before any request.
    const Result<std::vector<MinisignKey>> keys = FeedKeys(input.key);
    if (!keys) {
        found.look.outcome = FeedLook::Outcome::Unreachable;
        found.look.message = keys.reason();
        return found;
    }
    bool signatureFault = false;
    const Result<QByteArray> index =
        signedFile(input.feed, kMaxFeedIndexBytes, input, *keys, &signatureFault);
    if (!index) {
        if (signatureFault)
            return refused(0, QCoreApplication::translate("LayoutUpdates", "the feed's index was refused: %1")
                                  .arg(index.reason()));
        return unreachable(index.reason());
    }
    // Parsed only after signedFile() has accepted the signature, so the versions, sizes and hashes
    // used below are the signed ones.
    const Result<std::vector<FeedEntry>> entries = ParseFeedIndex(*index, input.feed);
    if (!entries)
        return refused(0, entries.reason());
    const FeedEntry *entry = newest(*entries);
    // Three cases need no download: no entry, the version in use, or a newer one adopted before.
    // With version 5 in use and 7 the newest adopted, a feed at 7 is left alone, or a choice made
    // by hand would be undone at the next look; a feed at 8 goes on to be tried.
    if (!entry || entry->version == input.inUse ||
        (entry->version > input.inUse && entry->version <= input.newestAdopted)) {
        found.look.outcome = FeedLook::Outcome::UpToDate;
        found.look.version = input.inUse;
        found.look.message =
            entry && entry->version > input.inUse
                ? QCoreApplication::translate("LayoutUpdates",
                                              "the feed's newest, version %1, was adopted before; "
                                              "the layout in use was chosen by hand "
                                              "(layout use)")
                      .arg(entry->version)
            : input.inUse > 0 ? QCoreApplication::translate(
                                    "LayoutUpdates", "the layout in use is the feed's newest (version %1)")
                                    .arg(input.inUse)
                              : QCoreApplication::translate("LayoutUpdates", "the feed has no newer layout");
        return found;
    }
    const int version = entry->version;
    // An old index still carries a valid signature, so the signature alone would not stop a step
    // back; this comparison does.
    if (version < input.inUse)
        return refused(version, QCoreApplication::translate(
                                    "LayoutUpdates",
                                    "version %1 is older than version %2 in use: the feed never goes back "
                                    "(shoprank-cli layout use goes back by hand)")
                                    .arg(version)
                                    .arg(input.inUse));
    // Checked before the download because the entry's size is the limit the download is given
    // next.
    if (entry->size > kMaxFeedLayoutBytes)
        return refused(version,
                       QCoreApplication::translate("LayoutUpdates", "version %1 is larger than %2 bytes")
                           .arg(version)
                           .arg(kMaxFeedLayoutBytes));
    const Result<QByteArray> text = signedFile(entry->address, entry->size, input, *keys, &signatureFault);
    // (A file longer than its entry says is refused as soon as its bytes pass the size.)
    if (!text) {
        if (signatureFault)
            return refused(version, QCoreApplication::translate("LayoutUpdates", "version %1 was refused: %2")
                                        .arg(version)
                                        .arg(text.reason()));
        return unreachable(text.reason());
    }
    // The signature shows only that the key's holder signed this file, not that it is the one this
    // entry means. Size and SHA-256 tie it to the entry, so another signed version served at the
    // same address is refused.
    if (text->size() != entry->size ||
        QCryptographicHash::hash(*text, QCryptographicHash::Sha256) != entry->sha256)
        return refused(version, QCoreApplication::translate(
                                    "LayoutUpdates",
                                    "version %1 is not the file the index signed (its size or hash differs)")
                                    .arg(version));
    const Result<PageLayout> layout = LayoutFromJson(*text);
    if (!layout)
        return refused(version,
                       QCoreApplication::translate("LayoutUpdates", "version %1 is no usable layout: %2")
                           .arg(version)
                           .arg(layout.reason()));
    // Comes before the trial, since the trial may send a search with this layout.
    if (const Done stays = LayoutStaysOnMarketplace(*layout); !stays)
        return refused(version, QCoreApplication::translate("LayoutUpdates", "version %1 was refused: %2")
                                    .arg(version)
                                    .arg(stays.reason()));

    // Tried before trusted: on every page the layout in use could not read, else on a fresh search.
    QStringList reads;
    // Counts the pages really tried, not the ones listed, and so decides below whether a fresh
    // search is needed.
    int pages = 0;
    for (const UnreadPage &u : input.unread) {
        QFile file(u.page);
        // A saved page that is gone or cannot be read says nothing about the layout: it is skipped
        // and not counted.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const Result<QByteArray> page = ReadAtMost(file, qint64(16) * 1024 * 1024);
        if (!page)
            continue;
        ++pages;
        // One page it cannot read refuses the layout, even when it read the ones before.
        const Result<QString> read = TryLayoutOn(*layout, *page, u.seller);
        if (!read)
            return refused(version,
                           QCoreApplication::translate("LayoutUpdates",
                                                       "version %1 was kept aside: on the page of %2 (%3) %4")
                               .arg(version)
                               .arg(u.keyword, QFileInfo(u.page).fileName(), read.reason()));
        reads << QCoreApplication::translate("LayoutUpdates", "%1: %2").arg(u.keyword, *read);
    }
    if (pages == 0) {
        // Also reached when unread pages were listed but none could be opened. Without a way to
        // make a fresh search the layout is refused, as an untried one is never adopted.
        if (!input.freshPage)
            return refused(version, QCoreApplication::translate(
                                        "LayoutUpdates",
                                        "version %1 was kept aside: there is no page to try it on (no search "
                                        "failed, and no keyword is checked)")
                                        .arg(version));
        // The page is asked for with the new layout, so its way of building the search is tried
        // along with its reading.
        const Result<QByteArray> page = input.freshPage(*layout);
        if (!page)
            return refused(version, QCoreApplication::translate(
                                        "LayoutUpdates",
                                        "version %1 was kept aside: a search of %2 to try it on failed: %3")
                                        .arg(version)
                                        .arg(input.freshFor, page.reason()));
        // No seller is given: nobody is known to stand on a fresh page, so reading any items is
        // enough.
        const Result<QString> read = TryLayoutOn(*layout, *page, {});
        if (!read)
            return refused(version, QCoreApplication::translate(
                                        "LayoutUpdates", "version %1 was kept aside: on a search of %2 %3")
                                        .arg(version)
                                        .arg(input.freshFor, read.reason()));
        reads << QCoreApplication::translate("LayoutUpdates", "%1: %2").arg(input.freshFor, *read);
    }
    found.look.outcome = FeedLook::Outcome::Adopted;
    found.look.version = version;
    // The bytes as signed, not the parsed layout written out again; keep() saves them unchanged.
    found.text = *text;
    found.why =
        pages > 0
            ? QCoreApplication::translate(
                  "LayoutUpdates",
                  "from the feed; it read the %n page(s) the layout before it could not (%1)", nullptr, pages)
                  .arg(reads.join(QStringLiteral("; ")))
            : QCoreApplication::translate("LayoutUpdates", "from the feed; it read a fresh search (%1)")
                  .arg(reads.join(QStringLiteral("; ")));
    found.look.message =
        QCoreApplication::translate("LayoutUpdates", "the page layout was updated to version %1, %2")
            .arg(version)
            .arg(found.why);
    return found;
}

// Only works out the path; no folder or file is made or read until a method needs one.
LayoutUpdates::LayoutUpdates(const QString &dataFolder)
    : m_folder(QDir(dataFolder).filePath(QStringLiteral("layouts"))) {}

QString LayoutUpdates::folder() const {
    return m_folder;
}

// In the order of the state file, the last one put in use at the end: keep() appends, and use()
// moves its choice there. The path is built from the version, without a check that the file still
// exists.
std::vector<AdoptedLayout> LayoutUpdates::adopted() const {
    std::vector<AdoptedLayout> out;
    for (const auto &v : readState(m_folder).value(QStringLiteral("adopted")).toArray()) {
        const QJsonObject o = v.toObject();
        const int version = o.value(QStringLiteral("version")).toInt();
        out.push_back({version, QDir(m_folder).filePath(layoutFileName(version)),
                       timeOf(o.value(QStringLiteral("since"))), o.value(QStringLiteral("why")).toString()});
    }
    return out;
}

// Nothing when in_use is 0 or missing, and also when the version it names is not in the list of
// adopted ones.
std::optional<AdoptedLayout> LayoutUpdates::inUse() const {
    const int version = readState(m_folder).value(QStringLiteral("in_use")).toInt();
    for (const AdoptedLayout &a : adopted())
        if (a.version == version && version > 0)
            return a;
    return std::nullopt;
}

std::vector<RefusedLayout> LayoutUpdates::refused() const {
    std::vector<RefusedLayout> out;
    for (const auto &v : readState(m_folder).value(QStringLiteral("refused")).toArray()) {
        const QJsonObject o = v.toObject();
        out.push_back({o.value(QStringLiteral("version")).toInt(), timeOf(o.value(QStringLiteral("at"))),
                       o.value(QStringLiteral("reason")).toString()});
    }
    return out;
}

// Invalid when no look was ever kept.
QDateTime LayoutUpdates::lookedAt() const {
    return timeOf(readState(m_folder).value(QStringLiteral("looked_at")));
}

// Empty unless the last look kept ended as unreachable; any later look that gets further clears
// it.
QString LayoutUpdates::lookProblem() const {
    return readState(m_folder).value(QStringLiteral("look_problem")).toString();
}

std::vector<UnreadPage> LayoutUpdates::unread() const {
    std::vector<UnreadPage> out;
    for (const auto &v : readState(m_folder).value(QStringLiteral("unread")).toArray()) {
        const QJsonObject o = v.toObject();
        out.push_back({o.value(QStringLiteral("page")).toString(),
                       o.value(QStringLiteral("keyword")).toString(),
                       o.value(QStringLiteral("seller")).toString(), timeOf(o.value(QStringLiteral("at")))});
    }
    return out;
}

// Puts a page the layout in use could not read in line for LookAtFeed to try the next layout on.
// It also makes due() ask hourly for a while. A state that cannot be written is passed over: the
// note is lost, but the search that led here is not disturbed.
void LayoutUpdates::noteUnread(const QString &page, const Check &check, const QDateTime &now) {
    QJsonObject state = readState(m_folder);
    QJsonArray unread = state.value(QStringLiteral("unread")).toArray();
    unread.append(QJsonObject{{QStringLiteral("page"), page},
                              {QStringLiteral("keyword"), check.keyword()},
                              {QStringLiteral("seller"), check.seller()},
                              {QStringLiteral("at"), isoOf(now)}});
    // With 20 already kept, the new one makes 21 and the oldest goes.
    while (unread.size() > kKeptUnread)
        unread.removeFirst();
    state.insert(QStringLiteral("unread"), unread);
    // Kept apart from the entries so that due() can tell the age of the latest one without going
    // through the list.
    state.insert(QStringLiteral("unread_at"), isoOf(now));
    (void)writeState(m_folder, state);
}

// Once a day as a rule, once an hour while a page noted in the last two days waits. Looked 90
// minutes ago (5400 s) with a page from this morning: due, as 5400 >= 3600. Without such a page,
// not before 86400 s have passed.
bool LayoutUpdates::due(const QDateTime &now) const {
    const QJsonObject state = readState(m_folder);
    const QDateTime looked = timeOf(state.value(QStringLiteral("looked_at")));
    if (!looked.isValid())
        return true;
    const qint64 since = looked.secsTo(now);
    // A negative span means the clock was set back since the last look; without this test no look
    // would come due until the clock had caught up.
    if (since >= kDay || since < 0)
        return true;
    const QDateTime unreadAt = timeOf(state.value(QStringLiteral("unread_at")));
    // After two days the hourly looks stop even if the page still waits, and the daily ones go on.
    // An unread_at left over from before an adoption has no effect, since the list is empty then.
    const bool waiting = !state.value(QStringLiteral("unread")).toArray().isEmpty() && unreadAt.isValid() &&
                         unreadAt.secsTo(now) < 2 * kDay;
    return waiting && since >= kHour;
}

// Records a look of any outcome, so that due() counts from it even when the feed could not be
// reached. A refusal joins the list of refusals; an adoption saves the layout and puts it in use.
Done LayoutUpdates::keep(const FeedFind &found, const QDateTime &now) {
    QJsonObject state = readState(m_folder);
    state.insert(QStringLiteral("looked_at"), isoOf(now));
    state.insert(QStringLiteral("look_problem"),
                 found.look.outcome == FeedLook::Outcome::Unreachable ? found.look.message : QString());
    if (found.look.outcome == FeedLook::Outcome::Refused) {
        QJsonArray refusals = state.value(QStringLiteral("refused")).toArray();
        refusals.append(QJsonObject{{QStringLiteral("version"), found.look.version},
                                    {QStringLiteral("at"), isoOf(now)},
                                    {QStringLiteral("reason"), found.look.message}});
        while (refusals.size() > kKeptRefusals)
            refusals.removeFirst();
        state.insert(QStringLiteral("refused"), refusals);
    }
    if (found.look.outcome == FeedLook::Outcome::Adopted) {
        const int version = found.look.version;
        // The layout is saved before the state names it. If this fails, the state file stays as it
        // was: the former layout remains in use and the look is not counted, so due() will ask for
        // it again.
        if (Done saved = SaveWhole(QDir(m_folder).filePath(layoutFileName(version)), found.text); !saved)
            return saved;
        QJsonArray adopted = state.value(QStringLiteral("adopted")).toArray();
        adopted.append(QJsonObject{{QStringLiteral("version"), version},
                                   {QStringLiteral("since"), isoOf(now)},
                                   {QStringLiteral("why"), found.why}});
        state.insert(QStringLiteral("adopted"), adopted);
        state.insert(QStringLiteral("in_use"), version);
        // Left for takeNews(), which hands it out once.
        state.insert(QStringLiteral("news"), version);
        // The pages it read are read now; the next unread page is the next layout's to read.
        state.insert(QStringLiteral("unread"), QJsonArray{});
    }
    return writeState(m_folder, state);
}

// Version 0 puts no feed layout in use and leaves the history as it is; any other must have been
// adopted and still have its file. The state is written only at the end, so a version that is
// turned down changes nothing.
Done LayoutUpdates::use(int version, const QDateTime &now) {
    QJsonObject state = readState(m_folder);
    QJsonArray adopted = state.value(QStringLiteral("adopted")).toArray();
    QString why;
    if (version != 0) {
        const auto known = std::find_if(adopted.begin(), adopted.end(), [version](const QJsonValue &v) {
            return v.toObject().value(QStringLiteral("version")).toInt() == version;
        });
        // Both are needed: the list may outlive a file removed by hand, and in_use would then
        // point at nothing.
        if (known == adopted.end() || !QFile::exists(QDir(m_folder).filePath(layoutFileName(version))))
            return Fail(
                QCoreApplication::translate(
                    "LayoutUpdates",
                    "there is no adopted layout of version %1 (shoprank-cli layout history lists them)")
                    .arg(version));
        // Its place in the history moves to now: the history says what is in use since when.
        QJsonObject again = known->toObject();
        // The entry was copied above because erasing ends the iterator. With 3, 5, 7 in the list,
        // choosing 5 leaves 3, 7, 5.
        adopted.erase(known);
        again.insert(QStringLiteral("since"), isoOf(now));
        again.insert(
            QStringLiteral("why"),
            QCoreApplication::translate("LayoutUpdates", "chosen by hand (layout use %1)").arg(version));
        adopted.append(again);
    }
    state.insert(QStringLiteral("adopted"), adopted);
    state.insert(QStringLiteral("in_use"), version);
    // A choice by hand makes the notice of an automatic update out of date, so it is dropped
    // untold.
    state.remove(QStringLiteral("news"));
    return writeState(m_folder, state);
}

// Hands out the version adopted since the last call and forgets it, so it is told once. If the
// state cannot be written the version is still returned, and will come up again at the next call.
std::optional<int> LayoutUpdates::takeNews() {
    QJsonObject state = readState(m_folder);
    const int news = state.value(QStringLiteral("news")).toInt();
    if (news <= 0)
        return std::nullopt;
    state.remove(QStringLiteral("news"));
    (void)writeState(m_folder, state);
    return news;
}

} // namespace shoprank
