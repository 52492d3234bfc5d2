// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/LayoutFeed.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <curl/curl.h>

#include <array>

namespace shoprank {

namespace {

// The key the maker signs its feed with (minisign -G); its secret half never leaves the maker.
constexpr const char *kMakersKey = "RWTlaZ+ZnDqzTNoxq4103nG0qIepbF1nT/V8SvKKp22QB9t2kjk1AG1e";

// The host test matters because an address such as a bare "https:" can parse as a URL yet names no
// server. An address carrying a user name or password is refused too. ParseFeedIndex applies this
// to each resolved entry, and FetchFeedFile applies it again to whatever it is handed, so neither
// relies on the other.
bool isHttps(const QUrl &url) {
    return url.isValid() && url.scheme() == QStringLiteral("https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty();
}

// What onBody shares with FetchFeedFile during one transfer. tooLong outlives the callback because
// libcurl reports a refused chunk only as a general write error, which would not say why.
struct Download {
    QByteArray body;
    qsizetype limit = 0;
    bool tooLong = false;
};

// libcurl calls this for each piece of the body. The sum is tested before the append, so body
// never exceeds limit: with a limit of 4096 and 4000 bytes held, a piece of 96 still fits and one
// of 97 ends the transfer.
size_t onBody(char *data, size_t size, size_t count, void *user) {
    auto *d = static_cast<Download *>(user);
    const size_t n = size * count;
    if (d->body.size() + qsizetype(n) > d->limit) {
        d->tooLong = true;
        return 0; // ends the transfer: nothing over the limit is read
    }
    d->body.append(data, qsizetype(n));
    return n;
}

// Expects a lower-case host without a port, since the comparison is exact.
bool withinMarketplace(std::string_view host) {
    static constexpr std::array<std::string_view, 2> kDomains{"taobao.com", "tmall.com"};
    for (const std::string_view domain : kDomains) {
        if (host == domain)
            return true;
        // The character before the suffix must be a dot: "s.taobao.com" passes, while
        // "mytaobao.com" ends in the same letters but has 'y' there and fails. The size test comes
        // first so that neither substr nor the index runs below zero.
        if (host.size() > domain.size() && host.substr(host.size() - domain.size()) == domain &&
            host[host.size() - domain.size() - 1] == '.')
            return true;
    }
    return false;
}

} // namespace

Result<std::vector<FeedEntry>> ParseFeedIndex(const QByteArray &json, const QString &indexAddress) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A missing "layouts" reads as an undefined value, which is no array, so it is refused here.
    // An empty array is accepted and gives an empty list.
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value(QStringLiteral("layouts")).isArray())
        return Fail(QCoreApplication::translate("LayoutFeed",
                                                "the feed's index is no index: it lists no \"layouts\""));
    const QUrl base(indexAddress);
    std::vector<FeedEntry> entries;
    for (const auto &value : document.object().value(QStringLiteral("layouts")).toArray()) {
        // An element that is no object becomes an empty one here and then fails the completeness
        // test below.
        const QJsonObject o = value.toObject();
        FeedEntry entry;
        entry.name = o.value(QStringLiteral("name")).toString();
        // The default of -1 makes a missing or non-numeric value fail the same range test as a
        // number that is too small.
        const double version = o.value(QStringLiteral("version")).toDouble(-1);
        const double size = o.value(QStringLiteral("size")).toDouble(-1);
        // A relative name takes the index's folder: "taobao-7.json" beside "feed/index.json"
        // becomes "feed/taobao-7.json". An empty name would resolve to the index itself, hence the
        // separate test for it below.
        const QUrl address = base.resolved(QUrl(o.value(QStringLiteral("file")).toString()));
        entry.sha256 = QByteArray::fromHex(o.value(QStringLiteral("sha256")).toString().toLatin1());
        // The range tests stand before the casts, so int() and qint64() only see values they can
        // hold. The comparison with the cast value refuses fractions: 7.5 becomes 7 and differs.
        if (entry.name.isEmpty() || version < 1 || version > 1e9 || version != int(version) || size < 1 ||
            size > 1e9 || size != qint64(size) || entry.sha256.size() != 32 ||
            o.value(QStringLiteral("file")).toString().isEmpty())
            return Fail(QCoreApplication::translate(
                "LayoutFeed", "the feed's index has an entry without a name, a version, a file, its size "
                              "or its sha256"));
        if (!isHttps(address))
            return Fail(QCoreApplication::translate(
                            "LayoutFeed", "the feed's index names a file that is not on an https address: %1")
                            .arg(address.toString()));
        entry.version = int(version);
        entry.size = qsizetype(size);
        entry.address = address.toString(QUrl::FullyEncoded);
        entries.push_back(entry);
    }
    return entries;
}

Result<std::vector<MinisignKey>> FeedKeys(const QString &extra) {
    std::vector<MinisignKey> keys;
    // Dereferenced without a test, so the built-in key must always be one ParseMinisignKey
    // accepts.
    keys.push_back(*ParseMinisignKey(kMakersKey));
    // A blank setting means no extra key, whereas one that is filled in but unreadable fails the
    // whole call instead of being dropped.
    if (!extra.trimmed().isEmpty()) {
        const Result<MinisignKey> key = ParseMinisignKey(extra.toLatin1());
        if (!key)
            return Fail(QStringLiteral("layout_feed_key: %1").arg(key.reason()));
        keys.push_back(*key);
    }
    return keys;
}

Result<QByteArray> FetchFeedFile(const QString &address, qsizetype limit, const QString &caFile,
                                 bool *overLimit, std::chrono::milliseconds timeout) {
    // Cleared before anything can fail, so the caller never reads a value left from an earlier
    // fetch.
    if (overLimit)
        *overLimit = false;
    if (!isHttps(QUrl(address)))
        return Fail(QCoreApplication::translate("LayoutFeed", "%1 is not an https address").arg(address));
    CURL *easy = curl_easy_init();
    if (!easy)
        return Fail(QCoreApplication::translate("LayoutFeed", "libcurl could not start a transfer"));
    Download d;
    d.limit = limit;
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray url = address.toUtf8();
    const QByteArray ca = caFile.toLocal8Bit();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // With redirects off, a 301 or 302 ends the transfer normally and is then refused by the
    // status test below.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "ShopRank");
    // Connecting gets at most ten seconds of the whole time: a timeout of 30 seconds leaves 10 for
    // it, one of 5 seconds leaves 5.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min<long>(10'000, long(timeout.count())));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(timeout.count()));
    // Keeps libcurl from using signals for its timeouts, which would not be sound in a program
    // with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &d);
    // Blocks the calling thread until the transfer ends; d and error must stay alive until then,
    // as libcurl writes through pointers to them.
    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    // Read before the cleanup, which frees the handle; status stays 0 when no answer came.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    if (d.tooLong && overLimit)
        *overLimit = true;
    // Tested before code: the refusal in onBody also makes code an error, and its message would
    // hide the real reason.
    if (d.tooLong)
        return Fail(
            QCoreApplication::translate("LayoutFeed", "%1 is larger than %2 bytes").arg(address).arg(limit));
    if (code != CURLE_OK)
        return Fail(QCoreApplication::translate("LayoutFeed", "%1 could not be fetched: %2")
                        .arg(address, error[0] ? QString::fromUtf8(error)
                                               : QString::fromUtf8(curl_easy_strerror(code))));
    if (status != 200)
        return Fail(QCoreApplication::translate("LayoutFeed", "%1 could not be fetched: it answered HTTP %2")
                        .arg(address)
                        .arg(status));
    return d.body;
}

Done LayoutStaysOnMarketplace(const PageLayout &layout) {
    // The search host is always in the list, so a layout with an empty one is refused; the sign-in
    // address is optional and adds its host only when given.
    std::vector<std::string> hosts{layout.host};
    hosts.insert(hosts.end(), layout.signInHosts.begin(), layout.signInHosts.end());
    if (!layout.signInAddress.empty()) {
        const QUrl signIn(QString::fromStdString(layout.signInAddress));
        if (signIn.scheme() != QStringLiteral("https"))
            return Fail(QCoreApplication::translate("LayoutFeed", "its sign-in address is not https: %1")
                            .arg(signIn.toString()));
        hosts.push_back(signIn.host().toStdString());
    }
    for (const std::string &host : hosts) {
        // Drops a port and the capitals, as withinMarketplace compares exactly: "S.Taobao.com:443"
        // is tested as "s.taobao.com". The message keeps the host as the layout wrote it.
        const std::string bare = QString::fromStdString(host).section(u':', 0, 0).toLower().toStdString();
        if (!withinMarketplace(bare))
            return Fail(QCoreApplication::translate(
                            "LayoutFeed", "it sends searches or the sign-in outside the marketplace, to %1")
                            .arg(QString::fromStdString(host)));
    }
    return {};
}

} // namespace shoprank
