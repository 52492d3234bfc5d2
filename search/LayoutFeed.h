// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A layout feed: where signed layouts are published, so that a layout mending a changed page reaches
// every installation without a new program. The feed is an index (JSON) and the layout files, each with
// a minisign signature beside it (ADDRESS.minisig). What comes from a feed is data only, checked before
// anything reads it: its signature, its size and hash, and that it sends nothing outside the
// marketplace.
//
//   {"layouts": [{"name": "taobao", "version": 7, "file": "taobao-7.json",
//                 "size": 2345, "sha256": "…64 hexadecimal digits…"}]}
//
// "file" is an https address, or a path beside the index.

#include "base/Result.h"
#include "scrape/PageLayout.h"
#include "search/Minisign.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <vector>

namespace shoprank {

// The name the marketplace's layouts carry in a feed.
inline constexpr const char *kFeedLayoutName = "taobao";
// Bounds of what is fetched from a feed: a layout is a few kilobytes.
inline constexpr qsizetype kMaxFeedIndexBytes = qsizetype(64) * 1024;
inline constexpr qsizetype kMaxFeedLayoutBytes = qsizetype(256) * 1024;
inline constexpr qsizetype kMaxSignatureBytes = qsizetype(4) * 1024;
inline constexpr std::chrono::seconds kFeedTimeout{30};

struct FeedEntry {
    QString name;
    int version = 0;
    QString address; // absolute, https
    qsizetype size = 0;
    QByteArray sha256; // 32 bytes
};

// The index's entries; refused whole when it is no index or an entry is not complete or not https.
Result<std::vector<FeedEntry>> ParseFeedIndex(const QByteArray &json, const QString &indexAddress);

// The public key the maker signs its feed with; `extra` (layout_feed_key=) is one more, an agency's.
Result<std::vector<MinisignKey>> FeedKeys(const QString &extra);

// Fetches `address` over https only, at most `limit` bytes in at most `timeout`; `caFile` names the
// certificates it is checked against (empty: the system's). Redirects are not followed: a feed names
// its files where they are. `overLimit` is set when the file was refused for being longer than `limit`.
Result<QByteArray> FetchFeedFile(const QString &address, qsizetype limit, const QString &caFile,
                                 bool *overLimit = nullptr, std::chrono::milliseconds timeout = kFeedTimeout);

// Whether every host a layout sends a request or the seller's cookies to — its search host, its sign-in
// hosts and address — is the marketplace's (taobao.com, tmall.com and their subdomains), over https
// where cookies go. A layout from a feed that points anywhere else is refused with the host named.
Done LayoutStaysOnMarketplace(const PageLayout &layout);

} // namespace shoprank
