// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Layout.h"

#include "base/ReadAtMost.h"
#include "gbk/Gbk.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace shoprank {

namespace {

// No layout is anywhere near this large.
constexpr qint64 kLayoutFileLimit = qint64(1024) * 1024;

// Looks a text up under the context "Layout". The QT_TRANSLATE_NOOP at the call sites does nothing
// at run time: it only marks the literal for the translation tools, so a new message needs both
// the macro and this call, with the same context, or it is shown untranslated.
QString said(const char *text) {
    return QCoreApplication::translate("Layout", text);
}

// Reads one layout object, remembering the first fault with the field it is in.
class Reader {
public:
    // Empty means no fault so far. The readers go on after a fault with fallback values, so a
    // PageLayout may only be used once failed() has said no.
    QString fault;
    // Set at the end of readSearch from the charset. A marker converted before that would be taken
    // as GBK, whatever the layout says.
    bool utf8 = false; // the layout's pages are UTF-8: so are its markers

    bool failed() const { return !fault.isEmpty(); }
    // Keeps the first fault and drops later ones, so callers may go on checking after a failure
    // without burying the cause under what follows from it.
    void fail(const QString &field, const QString &problem) {
        if (fault.isEmpty())
            fault = QStringLiteral("%1: %2").arg(field, problem);
    }

    // Refuses members the layout does not know: a misspelt field would otherwise be silently left out.
    void onlyKnown(const QJsonObject &object, const QString &at, std::initializer_list<const char *> known) {
        // QJsonObject walks its keys in sorted order, so of several unknown members the first by
        // name is reported, not the first in the file.
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool ok = false;
            for (const char *k : known)
                ok = ok || it.key() == QLatin1String(k);
            if (!ok)
                fail(join(at, it.key()), said(QT_TRANSLATE_NOOP("Layout", "is no field of a layout")));
        }
    }
    // A missing optional object comes back empty, so callers can look fields up in it without
    // asking whether it was there. A member that is there but is no object, null included, is a
    // fault even when it is optional.
    QJsonObject object(const QJsonObject &in, const QString &at, const char *key, bool required) {
        const QJsonValue v = in.value(QLatin1String(key));
        if (v.isUndefined() && !required)
            return {};
        if (!v.isObject())
            fail(join(at, key), v.isUndefined() ? said(QT_TRANSLATE_NOOP("Layout", "is missing"))
                                                : said(QT_TRANSLATE_NOOP("Layout", "must be an object")));
        return v.toObject();
    }
    // The fallback stands in for a missing member, not for an empty one. With "scheme" left out,
    // readSearch gets https; with "scheme": "" it gets the empty text, which then fails the check
    // for http or https. A value that is no text is a fault even in an optional field.
    QString text(const QJsonObject &in, const QString &at, const char *key, bool required,
                 const QString &fallback = {}) {
        const QJsonValue v = in.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                fail(join(at, key), said(QT_TRANSLATE_NOOP("Layout", "is missing")));
            return fallback;
        }
        if (!v.isString() || (required && v.toString().isEmpty())) {
            fail(join(at, key), said(QT_TRANSLATE_NOOP("Layout", "must be a text that is not empty")));
            return fallback;
        }
        return v.toString();
    }
    // Markers are looked for in the page's own bytes; in a GBK page a character GBK cannot hold could never
    // be found.
    std::string marker(const QString &value, const QString &field) {
        // The conversion still goes on after this fault; the recorded fault is what gets the
        // layout refused.
        if (value.contains(QChar(0)))
            fail(field, said(QT_TRANSLATE_NOOP("Layout", "holds a NUL character")));
        if (utf8)
            return value.toUtf8().toStdString();
        // The exact conversion gives no bytes rather than a replacement character, which would
        // turn the marker into one that matches other text or none.
        const std::optional<QByteArray> bytes = ToGbkExact(value);
        if (!bytes) {
            fail(field, said(QT_TRANSLATE_NOOP("Layout", "holds a character GBK cannot hold: %1"))
                            .arg(GbkUnencodable(value)));
            return {};
        }
        return bytes->toStdString();
    }
    // Once a pair is given, it needs both its ends. An optional pair left out gives two empty
    // markers, and readItems takes the empty open marker as "this field is not given".
    MarkerPair pair(const QJsonObject &in, const QString &at, const char *key, bool required) {
        const QJsonObject o = object(in, at, key, required);
        if (o.isEmpty())
            return {};
        const QString here = join(at, key);
        onlyKnown(o, here, {"open", "close"});
        return {marker(text(o, here, "open", true), join(here, "open")),
                marker(text(o, here, "close", true), join(here, "close"))};
    }
    // The path goes through marker() first, so the member names in it are in the page's own
    // encoding, as the markers are. A path that does not parse records a fault and yields an empty
    // one, which lets callers assign the result unchecked.
    JsonPath path(const QString &value, const QString &field) {
        const std::string bytes = marker(value, field);
        const std::optional<JsonPath> p = ParseJsonPath(bytes);
        if (!p)
            fail(field,
                 said(QT_TRANSLATE_NOOP("Layout", "is no path (write it as items.list[*].shop.nick)")));
        return p.value_or(JsonPath{});
    }
    // A missing list is an empty one. Entries are checked one by one and named by their index, so
    // a fault in the third text of blocked.markers is reported as blocked.markers[2]. A bad entry
    // is left out of the result, but its fault refuses the whole layout.
    std::vector<std::string> markers(const QJsonObject &in, const QString &at, const char *key) {
        std::vector<std::string> out;
        const QJsonValue v = in.value(QLatin1String(key));
        if (v.isUndefined())
            return out;
        if (!v.isArray()) {
            fail(join(at, key), said(QT_TRANSLATE_NOOP("Layout", "must be a list of texts")));
            return out;
        }
        const QJsonArray list = v.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString field = QStringLiteral("%1[%2]").arg(join(at, key)).arg(i);
            if (!list[i].isString() || list[i].toString().isEmpty())
                fail(field, said(QT_TRANSLATE_NOOP("Layout", "must be a text that is not empty")));
            else
                out.push_back(marker(list[i].toString(), field));
        }
        return out;
    }

    // Builds the dotted name shown in a fault: "search" and "host" give search.host. At the root,
    // where the first part is empty, the key stands alone without a leading dot.
    static QString join(const QString &at, const QString &key) {
        return at.isEmpty() ? key : at + u'.' + key;
    }
    static QString join(const QString &at, const char *key) { return join(at, QString::fromLatin1(key)); }
};

// The order must follow the values of ItemField: readItems uses one index both for the name here
// and for layout.fields, and later looks the fields up by ItemField. If kItemFields grew without a
// name added here, the last entries would be null pointers.
const char *const kFieldNames[kItemFields] = {"link", "id",    "title",    "price",
                                              "nick", "sales", "location", "ad"};

// Has to run before the other readers, because it settles the charset their markers are converted
// to. It makes no markers itself. After the section is found, checks carry on past a fault, so the
// layout may be left half filled.
void readSearch(Reader &r, const QJsonObject &root, PageLayout &layout) {
    const QJsonObject s = r.object(root, {}, "search", true);
    if (r.failed())
        return;
    r.onlyKnown(s, QStringLiteral("search"),
                {"scheme", "host", "path", "keyword", "offset", "popular", "items_per_page", "charset"});
    layout.scheme =
        r.text(s, QStringLiteral("search"), "scheme", false, QStringLiteral("https")).toStdString();
    if (layout.scheme != "http" && layout.scheme != "https")
        r.fail(QStringLiteral("search.scheme"), said(QT_TRANSLATE_NOOP("Layout", "must be http or https")));
    // The host, path and parameters go into every address: nothing in them may change where it points.
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9.-]+(:([0-9]{1,5}))?$"));
    // The pattern has no room for a slash, an @ or a question mark, so the host cannot bring in a
    // path, a user name or a parameter. A port is allowed: s.example.com:8080 leaves 8080 in the
    // second capture. Five digits can still say 99999, hence the separate range check. An empty
    // host was already reported by text().
    const QString h = r.text(s, QStringLiteral("search"), "host", true);
    const QRegularExpressionMatch hostMatch = host.match(h);
    if (!h.isEmpty() && !hostMatch.hasMatch())
        r.fail(QStringLiteral("search.host"),
               said(QT_TRANSLATE_NOOP("Layout", "must be a host name such as s.example.com")));
    else if (const QString port = hostMatch.captured(2);
             !port.isEmpty() && (port.toInt() < 1 || port.toInt() > 65535))
        r.fail(QStringLiteral("search.host"),
               said(QT_TRANSLATE_NOOP("Layout", "has a port outside 1 to 65535")));
    layout.host = h.toStdString();
    static const QRegularExpression path(QStringLiteral("^/[A-Za-z0-9/._~%-]*$"));
    // A question mark and a # are not allowed in the path, since either would end it and change
    // how the parameters added after it are read.
    const QString p = r.text(s, QStringLiteral("search"), "path", false, QStringLiteral("/search"));
    if (!path.match(p).hasMatch())
        r.fail(QStringLiteral("search.path"),
               said(QT_TRANSLATE_NOOP("Layout", "must be a path such as /search")));
    layout.path = p.toStdString();
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    static const QRegularExpression pair(QStringLiteral("^[A-Za-z0-9_.-]+=[A-Za-z0-9_.%-]*$"));
    const QString k = r.text(s, QStringLiteral("search"), "keyword", true);
    if (!k.isEmpty() && !word.match(k).hasMatch())
        r.fail(QStringLiteral("search.keyword"),
               said(QT_TRANSLATE_NOOP("Layout", "must be a parameter name such as q")));
    layout.keywordParameter = k.toStdString();
    const QString o = r.text(s, QStringLiteral("search"), "offset", false);
    if (!o.isEmpty() && !word.match(o).hasMatch())
        r.fail(QStringLiteral("search.offset"),
               said(QT_TRANSLATE_NOOP("Layout", "must be a parameter name such as s")));
    layout.offsetParameter = o.toStdString();
    // One parameter only: an & does not fit the pattern, so tab=coefp passes and tab=coefp&s=40
    // does not. The value may be empty, as in "tab=", or hold percent escapes.
    const QString pop = r.text(s, QStringLiteral("search"), "popular", false);
    if (!pop.isEmpty() && !pair.match(pop).hasMatch())
        r.fail(QStringLiteral("search.popular"),
               said(QT_TRANSLATE_NOOP("Layout", "must be a parameter and its value such as tab=coefp")));
    layout.popularParameter = pop.toStdString();
    // Each parameter once: a second keyword or offset beside the first would ask for another search.
    const QString popularName = pop.section(u'=', 0, 0);
    if (!o.isEmpty() && o == k)
        r.fail(QStringLiteral("search.offset"),
               said(QT_TRANSLATE_NOOP("Layout", "must not be the keyword's parameter")));
    // For tab=coefp the name compared is tab. Without the test for an empty name, a layout with
    // neither a popular nor an offset parameter would be refused, as two empty texts are equal.
    if (!popularName.isEmpty() && (popularName == k || popularName == o))
        r.fail(QStringLiteral("search.popular"),
               said(QT_TRANSLATE_NOOP("Layout", "must not set the keyword's or the offset's parameter")));
    // JSON has one number type, so a whole number has to be told by its value. toInt() gives 0 for
    // a fraction or a number too large for an int: 40.5 becomes 0, differs from 40.5 and is
    // refused. The text "40" fails isDouble().
    const QJsonValue per = s.value(QLatin1String("items_per_page"));
    if (!per.isUndefined() &&
        (!per.isDouble() || per.toDouble() != per.toInt() || per.toInt() < 1 || per.toInt() > 1000))
        r.fail(QStringLiteral("search.items_per_page"),
               said(QT_TRANSLATE_NOOP("Layout", "must be a whole number from 1 to 1000")));
    layout.itemsPerPage = per.isUndefined() ? 40 : per.toInt();
    const QString charset = r.text(s, QStringLiteral("search"), "charset", false, QStringLiteral("gbk"));
    if (charset != u"gbk" && charset != u"utf-8")
        r.fail(QStringLiteral("search.charset"), said(QT_TRANSLATE_NOOP("Layout", "must be gbk or utf-8")));
    layout.utf8 = charset == u"utf-8";
    // From here on marker() and path() convert to this charset.
    r.utf8 = layout.utf8;
}

// Reads how items are found, in one of three ways. With markers, each field is cut out by a pair
// of texts; embedded and json share the reading by paths and differ in that embedded also names
// the script variable holding the data. The checks after the branches hold for all three, and rely
// on pathText being filled whenever a field is given.
void readItems(Reader &r, const QJsonObject &root, PageLayout &layout) {
    const QString read = r.text(root, {}, "read", true);
    const QJsonObject fields = r.object(root, {}, "fields", true);
    if (r.failed())
        return;
    r.onlyKnown(fields, QStringLiteral("fields"),
                {"link", "id", "title", "price", "nick", "sales", "location", "ad"});
    if (read == u"markers") {
        layout.reading = PageLayout::Reading::Markers;
        layout.list = r.pair(root, {}, "list", true);
        layout.item = r.pair(root, {}, "item", true);
        for (int f = 0; f < kItemFields; ++f) {
            // The ad has no opening and closing text in this reading, only one text to be found in
            // the item, so it is stored as the open marker and close stays empty.
            if (f == static_cast<int>(ItemField::Ad)) {
                // An advertisement is an item holding this text.
                const QString ad = r.text(fields, QStringLiteral("fields"), "ad", false);
                layout.fields[std::size_t(f)].markers.open = r.marker(ad, QStringLiteral("fields.ad"));
                layout.fields[std::size_t(f)].pathText = layout.fields[std::size_t(f)].markers.open;
                continue;
            }
            layout.fields[std::size_t(f)].markers =
                r.pair(fields, QStringLiteral("fields"), kFieldNames[f], false);
            // There is no path here; the open marker is copied so that an empty pathText means
            // "not given" in every reading, which is what the link, id and nick checks below test.
            layout.fields[std::size_t(f)].pathText = layout.fields[std::size_t(f)].markers.open;
        }
        // The name page_count has two shapes: an object of markers in this reading, a path written
        // as a text in the other two.
        const QJsonObject count = r.object(root, {}, "page_count", true);
        if (!r.failed()) {
            r.onlyKnown(count, QStringLiteral("page_count"), {"open", "close", "after"});
            layout.pageCountArea = {r.marker(r.text(count, QStringLiteral("page_count"), "open", true),
                                             QStringLiteral("page_count.open")),
                                    r.marker(r.text(count, QStringLiteral("page_count"), "close", true),
                                             QStringLiteral("page_count.close"))};
            layout.pageCountWord = r.marker(r.text(count, QStringLiteral("page_count"), "after", false),
                                            QStringLiteral("page_count.after"));
        }
    } else if (read == u"embedded" || read == u"json") {
        layout.reading = read == u"embedded" ? PageLayout::Reading::Embedded : PageLayout::Reading::Json;
        if (layout.reading == PageLayout::Reading::Embedded) {
            static const QRegularExpression variable(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$.]*$"));
            // Dots are allowed, so a member of an object such as window.pageData can be named too.
            const QString v = r.text(root, {}, "variable", true);
            if (!v.isEmpty() && !variable.match(v).hasMatch())
                r.fail(
                    QStringLiteral("variable"),
                    said(QT_TRANSLATE_NOOP("Layout", "must be a script variable's name such as pageData")));
            layout.variable = v.toStdString();
        }
        const QString items = r.text(root, {}, "items", true);
        layout.itemsPath = r.path(items, QStringLiteral("items"));
        layout.itemsPathText = items.toStdString();
        // The ad is a path like the others here, not a text to look for. A field left out keeps an
        // empty pathText.
        for (int f = 0; f < kItemFields; ++f) {
            const QString p = r.text(fields, QStringLiteral("fields"), kFieldNames[f], false);
            if (p.isEmpty())
                continue;
            layout.fields[std::size_t(f)].path =
                r.path(p, QStringLiteral("fields.") + QLatin1String(kFieldNames[f]));
            layout.fields[std::size_t(f)].pathText = p.toStdString();
        }
        const QString pages = r.text(root, {}, "page_count", false);
        const QString total = r.text(root, {}, "item_count", false);
        if (pages.isEmpty() && total.isEmpty())
            r.fail(QStringLiteral("page_count"),
                   said(QT_TRANSLATE_NOOP("Layout",
                                          "is missing (or give item_count, the number of items in all)")));
        // One of the two is enough, and page_count comes first: when both are given, item_count is
        // not read and its path stays unset.
        if (!pages.isEmpty()) {
            layout.pageCountPath = r.path(pages, QStringLiteral("page_count"));
            layout.pageCountPathText = pages.toStdString();
        } else if (!total.isEmpty()) {
            layout.itemCountPath = r.path(total, QStringLiteral("item_count"));
            layout.itemCountPathText = total.toStdString();
        }
    } else if (!read.isEmpty()) {
        r.fail(QStringLiteral("read"),
               said(QT_TRANSLATE_NOOP("Layout", "must be markers, embedded or json")));
    }
    if (r.failed())
        return;
    // Without a link the rows cannot be told apart, and without a nick no shop is ever found.
    if (Field(layout, ItemField::Link).pathText.empty() && Field(layout, ItemField::Id).pathText.empty())
        r.fail(QStringLiteral("fields.link"),
               said(QT_TRANSLATE_NOOP("Layout", "is missing (or give fields.id and link_from_id)")));
    if (Field(layout, ItemField::Nick).pathText.empty())
        r.fail(QStringLiteral("fields.nick"), said(QT_TRANSLATE_NOOP("Layout", "is missing")));
    const QString fromId = r.text(root, {}, "link_from_id", false);
    if (!fromId.isEmpty() && (!fromId.startsWith(u"https://") && !fromId.startsWith(u"http://")))
        r.fail(QStringLiteral("link_from_id"),
               said(QT_TRANSLATE_NOOP("Layout", "must be a web address holding {id}")));
    else if (!fromId.isEmpty() && !fromId.contains(u"{id}"))
        r.fail(QStringLiteral("link_from_id"),
               said(QT_TRANSLATE_NOOP("Layout", "must be a web address holding {id}")));
    // A layout with an id but no link passes the first check above and is stopped here unless it
    // says how to make a link from the id.
    if (Field(layout, ItemField::Link).pathText.empty() && fromId.isEmpty())
        r.fail(QStringLiteral("link_from_id"),
               said(QT_TRANSLATE_NOOP("Layout", "is missing: the items have no link field")));
    layout.linkFromId = fromId.toStdString();
}

// Reads what tells a sign-in page, a refusal and an empty result from a page of items. All of it
// is optional: a missing section reads as an empty object, and its fields end up empty.
void readPages(Reader &r, const QJsonObject &root, PageLayout &layout) {
    const QJsonObject in = r.object(root, {}, "sign_in", false);
    r.onlyKnown(in, QStringLiteral("sign_in"), {"hosts", "markers", "address", "done_cookie"});
    const QString address = r.text(in, QStringLiteral("sign_in"), "address", false);
    const QUrl url(address, QUrl::StrictMode);
    if (!address.isEmpty() && (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") ||
                               url.host().isEmpty() || !url.userInfo().isEmpty()))
        r.fail(QStringLiteral("sign_in.address"),
               said(QT_TRANSLATE_NOOP("Layout", "must be a web address such as https://login.example.com/")));
    layout.signInAddress = address.toStdString();
    static const QRegularExpression cookieName(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    const QString done = r.text(in, QStringLiteral("sign_in"), "done_cookie", false);
    if (!done.isEmpty() && !cookieName.match(done).hasMatch())
        r.fail(QStringLiteral("sign_in.done_cookie"),
               said(QT_TRANSLATE_NOOP("Layout", "must be a cookie's name such as _tb_token_")));
    layout.signInDoneCookie = done.toStdString();
    layout.signInMarkers = r.markers(in, QStringLiteral("sign_in"), "markers");
    // The hosts are kept as written. CurlFetcher gives the host that answered in lower case and
    // without its port.
    for (const std::string &h : r.markers(in, QStringLiteral("sign_in"), "hosts"))
        layout.signInHosts.push_back(h);
    const QJsonObject blocked = r.object(root, {}, "blocked", false);
    r.onlyKnown(blocked, QStringLiteral("blocked"), {"statuses", "markers"});
    layout.blockedMarkers = r.markers(blocked, QStringLiteral("blocked"), "markers");
    const QJsonValue statuses = blocked.value(QLatin1String("statuses"));
    if (!statuses.isUndefined()) {
        if (!statuses.isArray())
            r.fail(QStringLiteral("blocked.statuses"),
                   said(QT_TRANSLATE_NOOP("Layout", "must be a list of HTTP statuses such as [403, 429]")));
        const QJsonArray list = statuses.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            // toInt() gives 0 for anything but a whole number, so a text, 403.5 and a null all
            // fail the test below. If statuses is no list at all, toArray() is empty and the loop
            // does not run.
            const int status = list[i].toInt();
            if (!list[i].isDouble() || list[i].toDouble() != status || status < 300 || status > 599)
                r.fail(QStringLiteral("blocked.statuses[%1]").arg(i),
                       said(QT_TRANSLATE_NOOP("Layout", "must be an HTTP status from 300 to 599")));
            else
                layout.blockedStatuses.push_back(status);
        }
    }
    layout.noResultsMarker = r.marker(r.text(root, {}, "no_results", false), QStringLiteral("no_results"));
}

// How the pages are fetched. A layout is data for a browser too: a marker, a wait, a path — no script.
void readFetch(Reader &r, const QJsonObject &root, PageLayout &layout) {
    // Left out, this means direct. readItems must have run before, since the check of
    // browser.answer at the end depends on the reading it chose.
    const QString fetch = r.text(root, {}, "fetch", false, QStringLiteral("direct"));
    if (fetch != u"direct" && fetch != u"browser")
        r.fail(QStringLiteral("fetch"), said(QT_TRANSLATE_NOOP("Layout", "must be direct or browser")));
    layout.fetch = fetch == u"browser" ? FetchWay::Browser : FetchWay::Direct;
    // The section is required exactly when the browser is used. For a direct layout its mere
    // presence is refused below, rather than its settings being ignored without a word.
    const QJsonObject browser = r.object(root, {}, "browser", layout.fetch == FetchWay::Browser);
    if (layout.fetch != FetchWay::Browser) {
        if (root.contains(QLatin1String("browser")))
            r.fail(QStringLiteral("browser"),
                   said(QT_TRANSLATE_NOOP("Layout", "is only for a layout with \"fetch\": \"browser\"")));
        return;
    }
    if (r.failed())
        return;
    r.onlyKnown(browser, QStringLiteral("browser"), {"drawn", "wait_ms", "answer"});
    layout.drawnMarker =
        r.marker(r.text(browser, QStringLiteral("browser"), "drawn", true), QStringLiteral("browser.drawn"));
    // The same whole-number test as for items_per_page: 1500.5 turns into 0 in toInt() and is
    // refused.
    const QJsonValue wait = browser.value(QLatin1String("wait_ms"));
    if (!wait.isUndefined() &&
        (!wait.isDouble() || wait.toDouble() != wait.toInt() || wait.toInt() < 100 || wait.toInt() > 120'000))
        r.fail(
            QStringLiteral("browser.wait_ms"),
            said(QT_TRANSLATE_NOOP("Layout", "must be a whole number of milliseconds from 100 to 120000")));
    layout.drawWaitMs = wait.isUndefined() ? 15'000 : wait.toInt();
    static const QRegularExpression path(QStringLiteral("^/[A-Za-z0-9/._~%-]*$"));
    const QString answer = r.text(browser, QStringLiteral("browser"), "answer", false);
    if (!answer.isEmpty() && !path.match(answer).hasMatch())
        r.fail(QStringLiteral("browser.answer"),
               said(QT_TRANSLATE_NOOP("Layout", "must be a path on the search host such as /api/search")));
    layout.answerPath = answer.toStdString();
    // The answer is a separate response caught by its path, not the drawn page, so the markers and
    // embedded readings cannot go with it.
    if (!answer.isEmpty() && layout.reading != PageLayout::Reading::Json)
        r.fail(QStringLiteral("browser.answer"),
               said(QT_TRANSLATE_NOOP("Layout", "needs \"read\": \"json\": the answer is read as JSON")));
}

} // namespace

// Turns a layout's text into a PageLayout or the first fault found. The order of the four readers
// matters: readSearch sets the charset for the markers of the others, and readFetch looks at the
// reading set by readItems. One check after all four is enough, as the Reader keeps the first
// fault.
Result<PageLayout> LayoutFromJson(const QByteArray &json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (doc.isNull())
        return Fail(said(QT_TRANSLATE_NOOP("Layout", "not JSON: %1 at byte %2"))
                        .arg(error.errorString())
                        .arg(error.offset));
    if (!doc.isObject())
        return Fail(said(QT_TRANSLATE_NOOP("Layout", "not a JSON object")));
    const QJsonObject root = doc.object();
    Reader r;
    PageLayout layout;
    r.onlyKnown(root, {},
                {"name", "search", "read", "variable", "items", "list", "item", "fields", "link_from_id",
                 "page_count", "item_count", "no_results", "sign_in", "blocked", "fetch", "browser",
                 "phone"});
    layout.name = r.text(root, {}, "name", false).toStdString();
    readSearch(r, root, layout);
    readItems(r, root, layout);
    readPages(r, root, layout);
    readFetch(r, root, layout);
    // Must come before the phone's part: that is read from a copy of these same fields, so a fault
    // in them would otherwise be reported as one of the phone section.
    if (r.failed())
        return Fail(r.fault);
    // The phone's search: what the section says over what the layout says (its own address, its own
    // reading), through the browser.
    if (root.contains(QLatin1String("phone"))) {
        const QJsonValue section = root.value(QLatin1String("phone"));
        // A phone section inside a phone section is refused, and the member is removed from the
        // copy below, so the call to this function goes one level deep and no further.
        if (!section.isObject() || section.toObject().contains(QLatin1String("phone")))
            return Fail(QStringLiteral("phone: ") +
                        said(QT_TRANSLATE_NOOP("Layout", "must be an object of the "
                                                         "layout's own fields")));
        QJsonObject merged = root;
        merged.remove(QLatin1String("phone"));
        merged.insert(QLatin1String("fetch"), QStringLiteral("browser"));
        const QJsonObject phone = section.toObject();
        // Members are replaced whole, not merged inside. If the section gives "search" with only a
        // host, the keyword of the outer search is gone and the fault reads phone.search.keyword:
        // is missing. Likewise, a direct layout has no "browser" to pass on, so its phone section
        // must bring its own.
        for (auto it = phone.begin(); it != phone.end(); ++it)
            merged.insert(it.key(), it.value());
        // Going through the text again gives the combined layout a new Reader and every check of
        // an ordinary one, with its markers converted to its own charset.
        Result<PageLayout> read = LayoutFromJson(QJsonDocument(merged).toJson(QJsonDocument::Compact));
        if (!read)
            return Fail(QStringLiteral("phone.") + read.reason());
        read->phone = true;
        // Shared and constant, so copies of the outer layout point to one phone layout instead of
        // copying it.
        layout.phoneLayout = std::make_shared<const PageLayout>(std::move(*read));
    }
    return layout;
}

const LoadedLayout &BuiltInLayout() {
    // Read on the first call and kept until the program ends, so callers may hold on to the
    // reference. C++ runs the initialiser once even when several threads call at the same time.
    static const LoadedLayout builtIn = [] {
        QFile file(QStringLiteral(":/layouts/built-in.json"));
        LoadedLayout loaded;
        if (file.open(QIODevice::ReadOnly))
            loaded.text = file.readAll();
        Result<PageLayout> layout = LayoutFromJson(loaded.text);
        // The built-in layout is tested with every build: it is never refused.
        Q_ASSERT(layout);
        // Q_ASSERT is compiled out of release builds, so the result is tested again before it is
        // dereferenced; on failure the layout keeps its default values.
        if (layout)
            loaded.layout = std::move(*layout);
        return loaded;
    }();
    return builtIn;
}

Result<LoadedLayout> LoadLayoutFile(const QString &path) {
    QFile file(path);
    // Both values go into one arg() call, which fills the places in a single pass. With two calls
    // in a row, a %2 in the path itself would be taken for a place to fill.
    if (!file.open(QIODevice::ReadOnly))
        return Fail(said(QT_TRANSLATE_NOOP("Layout", "layout file %1: %2")).arg(path, file.errorString()));
    Result<QByteArray> text = ReadAtMost(file, kLayoutFileLimit);
    if (!text)
        return Fail(said(QT_TRANSLATE_NOOP("Layout", "layout file %1: %2")).arg(path, text.reason()));
    Result<PageLayout> layout = LayoutFromJson(*text);
    if (!layout)
        return Fail(said(QT_TRANSLATE_NOOP("Layout", "layout file %1: %2")).arg(path, layout.reason()));
    // The text is moved out only now, after LayoutFromJson has read it. It is kept beside the
    // layout, as BuiltInLayout does with its own.
    return LoadedLayout{std::move(*layout), std::move(*text), path};
}

// The status is passed on without being judged here, since CurlFetcher counts a non-empty body as
// a success whatever the status. The host and redirect are views, so the strings behind them must
// live until this returns.
PageReading ReadAnswer(const PageLayout &layout, const QByteArray &page, int status, std::string_view host,
                       std::string_view redirect) {
    return ReadPage(layout, {View(page), status, host, redirect});
}

} // namespace shoprank
