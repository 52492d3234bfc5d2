// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Language.h"
#include "base/Result.h"

#include <QString>

#include <chrono>
#include <optional>

namespace shoprank {

// Where the maker publishes the layouts that follow the marketplace's changes.
inline constexpr const char *kMakersLayoutFeed = "https://layouts.shoprank.example/index.json";

// What the user sets by hand in shoprank.conf, beside the history: lines of key=value, # for a comment.
//   central=postgresql://user@host:port/dbname   the shared store every search is sent to
//   central_timeout=30                           seconds any answer of the shared store may take
//   alerts_ca=/path/to/ca.pem                    the certificates alert robots and webhooks are checked
//                                                against (a company's own); default: the system's
//   language=en                                  the language the program speaks (zh_CN, en); default:
//                                                the window Chinese, shoprank-cli the system's language
//   layout=/path/to/layout.json                  the page layout searches are read with; default: the data
//                                                folder's layout.json, else the built-in one
//   layout_feed=https://host/index.json          where signed layouts are published (the maker's feed by
//                                                default; off: none is looked at)
//   layout_feed_key=RWQ...                       a further minisign public key the feed's signatures may
//                                                be made with (an agency's own), beside the maker's
//   layout_feed_ca=/path/to/ca.pem               the certificates the feed is checked against (a company's
//                                                own); default: the system's
//   pace_ms=1000                                 milliseconds between the starts of two requests to the
//                                                marketplace, at least 100 (the default)
//   pace_jitter_ms=500                           up to this many milliseconds more, at random, each time
struct Settings {
    std::optional<QString> central;
    std::chrono::seconds centralTimeout{30};
    QString alertsCa;
    std::optional<Language> language;
    QString layout;
    QString layoutFeed = QString::fromLatin1(kMakersLayoutFeed); // empty: off
    QString layoutFeedKey;
    QString layoutFeedCa;
    int paceMs = 100;
    int paceJitterMs = 0;
};

inline constexpr int kPaceFloorMs = 100;

// The settings in `path`; the defaults when there is no such file. A value that is no value is refused
// with the line it stands on.
Result<Settings> ReadSettings(const QString &path);

// Sets `key` to `value` in the file at `path` (an empty value removes the line), keeping every other line
// and comment as written. Refused, and the file left as it was, when the file would no longer read.
Done WriteSetting(const QString &path, const QString &key, const QString &value);

} // namespace shoprank
