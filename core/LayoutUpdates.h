// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The layouts that came from the layout feed, kept in the data folder's layouts/: each adopted version
// (layouts/taobao-N.json, byte for byte as signed), which one is in use, since when and why, what was
// refused and why, when the feed was last looked at, and the pages the layout in use could not read —
// the pages a newer layout must read before it is trusted.

#include "base/Check.h"
#include "base/Result.h"
#include "scrape/PageLayout.h"
#include "search/LayoutFeed.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace shoprank {

struct AdoptedLayout {
    int version = 0;
    QString file; // its path
    QDateTime since;
    QString why;
};

struct RefusedLayout {
    int version = 0;
    QDateTime at;
    QString reason;
};

// A page a search could not read with the layout in use, kept in pages/, and what the search was for.
struct UnreadPage {
    QString page;
    QString keyword;
    QString seller;
    QDateTime at;
};

// What a look at the feed came to.
struct FeedLook {
    enum class Outcome { Off, Unreachable, UpToDate, Refused, Adopted };
    Outcome outcome = Outcome::Off;
    int version = 0; // the version adopted or refused
    QString message; // in words, for `layout update` and the window
};

// What a look needs, taken by value so it can run away from the window's thread.
struct FeedLookInput {
    QString feed;          // layout_feed: the index's address; empty: off
    QString key;           // layout_feed_key
    QString caFile;        // layout_feed_ca
    int inUse = 0;         // the feed's version in use; 0: none (the built-in layout)
    int newestAdopted = 0; // the newest the feed gave: what `layout use` went back from is not taken again
    std::vector<UnreadPage> unread;
    // A page of a fresh search with a layout, when no page waits to be read: its bytes, or why none.
    std::function<Result<QByteArray>(const PageLayout &layout)> freshPage;
    QString freshFor; // the keyword it searches, for the words
};

// The layout the look found, checked, and the words of how it read: adopted by LayoutUpdates::adopt.
struct FeedFind {
    FeedLook look;
    QByteArray text; // the layout file, when one is to be adopted
    QString why;
};

// Looks at the feed: fetches the index and the newest layout of the marketplace, checks signatures,
// size, hash, hosts and the layout itself, and tries it on the unread pages (or a fresh search). Touches
// no file: what it found is adopted or refused by LayoutUpdates.
FeedFind LookAtFeed(const FeedLookInput &input);

// "页面格式已自动更新（版本 N）": said once, by the run that first used a layout the feed gave.
QString LayoutNewsText(int version);

class PageFetcher;
// The first result page of a search of `keyword` with `layout`, fetched by `fetcher` and waited for (at
// most a minute); why none.
Result<QByteArray> FetchFirstPage(PageFetcher &fetcher, const PageLayout &layout, const QString &keyword,
                                  const std::string &host, const std::vector<std::string> &cookies);

// Whether `layout` reads `page` as a result page — items, and the seller's among them when the seller's
// nick or item is on the page; the words of how it read, or why not.
Result<QString> TryLayoutOn(const PageLayout &layout, const QByteArray &page, const QString &seller);

class LayoutUpdates {
public:
    // `dataFolder`: the data folder; its layouts/ holds what is kept here.
    explicit LayoutUpdates(const QString &dataFolder);

    QString folder() const;
    // The adopted layout in use; none: the built-in one (or a hand-placed file) is.
    std::optional<AdoptedLayout> inUse() const;
    std::vector<AdoptedLayout> adopted() const;
    std::vector<RefusedLayout> refused() const;
    QDateTime lookedAt() const;
    QString lookProblem() const;
    std::vector<UnreadPage> unread() const;

    // A search read a page the layout in use could not read, kept at `page`.
    void noteUnread(const QString &page, const Check &check,
                    const QDateTime &now = QDateTime::currentDateTimeUtc());
    // Whether the feed is to be looked at now: once a day, and while pages the layout in use could not
    // read wait (for two days), once an hour.
    bool due(const QDateTime &now) const;

    // Keeps what a look found: the layout adopted and put in use, or the refusal with its reason; the time
    // of the look either way.
    Done keep(const FeedFind &found, const QDateTime &now = QDateTime::currentDateTimeUtc());
    // Goes back (or forward) to an adopted version; 0: none, the built-in layout.
    Done use(int version, const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The version adopted by the feed that no run has told of yet; told from now on.
    std::optional<int> takeNews();

private:
    QString m_folder;
};

} // namespace shoprank
