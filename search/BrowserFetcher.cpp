// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/BrowserFetcher.h"

#include "gbk/Gbk.h"
#include "search/Cookies.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// The only script the browser is ever given: it reads the drawn page's text, and changes nothing.
constexpr auto kReadPage = u"document.documentElement ? document.documentElement.outerHTML : ''";
// How often a page on its way is looked at for its list: a look is one read of the page's text, and a page
// drawn between two looks waits for the next one (at 200 ms a list of pages took twice its pace).
constexpr int kLookEveryMs = 50;

// The search host's name, without its port.
QString hostOf(const std::string &hostAndPort) {
    return QString::fromStdString(HostWithoutPort(hostAndPort));
}

} // namespace

// The first name found on the PATH wins, so the order of the list is the order of preference: with
// both chromium and google-chrome installed, chromium is started. An empty result means that none
// of the six was found, which OpenBrowserPage reports as NoBrowser.
QString FindBrowser() {
    for (const QString &name : {u"chromium"_s, u"chromium-browser"_s, u"google-chrome"_s,
                                u"google-chrome-stable"_s, u"microsoft-edge"_s, u"microsoft-edge-stable"_s}) {
        QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Both timers stay idle here; navigate() starts them once the page has begun to load, and
// finish(), fail() and cancel() stop them. m_look repeats, m_deadline fires once per fetch.
BrowserFetcher::BrowserFetcher(BrowserSettings settings, const PageLayout &layout, QObject *parent)
    : PageFetcher(parent), m_settings(std::move(settings)), m_layout(layout) {
    m_look.setInterval(kLookEveryMs);
    connect(&m_look, &QTimer::timeout, this, &BrowserFetcher::look);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Not drawn in time: the page is read as it stands (a sign-in or verification page, a page without
        // results, or a page the layout no longer fits — the reading tells which).
        m_deadline.stop();
        // The looks end before the last read, so no new one is asked for while its reply is
        // awaited. A look already on its way may still finish the fetch first.
        m_look.stop();
        readPage(true, [this](const QByteArray &page) { finish(page); });
    });
}

BrowserFetcher::~BrowserFetcher() {
    m_look.stop();
    m_deadline.stop();
}

// Builds the seven tab-separated fields of a cookies.txt line: domain, whether its subdomains
// count, path, secure, expiry, name, value. A cookie a=b for .shop.example at /, secure and
// without an expiry, gives .shop.example, TRUE, /, TRUE, 0, a, b.
std::vector<std::string> MarketplaceCookies(const PageLayout &layout, const QJsonArray &cookies) {
    std::vector<std::string> lines;
    for (const QJsonValue value : cookies) {
        const QJsonObject c = value.toObject();
        const QString domain = c.value(u"domain"_s).toString();
        // DevTools gives the expiry as seconds with a fraction, which is cut off here, and a
        // negative number for a session cookie. Anything not above 0 is written as 0, which
        // cookies.txt reads as "until the browser closes".
        const qint64 expires = qint64(c.value(u"expires"_s).toDouble());
        // The #HttpOnly_ prefix keeps the flag, for which the format has no field; giveCookies()
        // takes it off again by its ten characters.
        lines.push_back(((c.value(u"httpOnly"_s).toBool() ? u"#HttpOnly_"_s : QString()) +
                         QStringList{domain, domain.startsWith(u'.') ? u"TRUE"_s : u"FALSE"_s,
                                     c.value(u"path"_s).toString(),
                                     c.value(u"secure"_s).toBool() ? u"TRUE"_s : u"FALSE"_s,
                                     QString::number(expires > 0 ? expires : 0),
                                     c.value(u"name"_s).toString(), c.value(u"value"_s).toString()}
                             .join(u'\t'))
                            .toStdString());
    }
    // The session's own rules decide which are the marketplace's and can be kept.
    return CookiesFor(lines, layout.host).lines;
}

// Decides by scheme and host; the port and path are not compared. The host must equal a listed one
// exactly: with s.shop.example listed, a page at x.s.shop.example is refused until it is listed
// too.
bool BrowserMayGo(const PageLayout &layout, const QUrl &url) {
    const QString scheme = url.scheme();
    // These name no host to compare, and the browser's first tab and the fetcher's own one both
    // open at about:blank.
    if (scheme == u"about"_s || scheme == u"data"_s)
        return true;
    const QString host = url.host().toLower();
    // Over https only, but to a stand-in on this machine.
    if (scheme != u"https"_s && !(scheme == u"http"_s && IsLoopbackHost(host.toStdString())))
        return false;
    // Plain http to this machine has passed the scheme test by now, but its host must still be one
    // of the layout's.
    if (host == hostOf(layout.host))
        return true;
    for (const std::string &h : layout.signInHosts)
        if (host == hostOf(h))
            return true;
    return false;
}

// Works through a chain of replies: start the browser, make a tab, attach to it, switch on its
// events, hold its documents. The callbacks keep a reference to `pipe`, so it must outlive them,
// while `then` is copied into them. When no browser can be started, `then` runs before this
// function returns.
void OpenBrowserPage(DevToolsPipe &pipe, const BrowserSettings &settings,
                     const std::function<void(const QString &session, const QString &why)> &then) {
    const QString program = settings.program.isEmpty() ? FindBrowser() : settings.program;
    if (program.isEmpty())
        return then({}, FetchFailureText(FetchFailure::NoBrowser));
    // The profile is the seller's sign-in: no other user of the machine may read it.
    if (!settings.profile.isEmpty()) {
        QDir().mkpath(settings.profile);
        QFile::setPermissions(settings.profile, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList arguments{u"--no-first-run"_s,
                          u"--no-default-browser-check"_s,
                          u"--disable-background-networking"_s,
                          u"--disable-sync"_s,
                          u"--disable-extensions"_s,
                          u"--disable-component-update"_s,
                          u"--user-data-dir="_s + settings.profile};
    // Headless, nothing is drawn on a screen: no GPU process, and one renderer for the one tab.
    if (settings.headless)
        arguments << u"--headless=new"_s << u"--disable-gpu"_s << u"--renderer-process-limit=1"_s;
    if (settings.phone)
        arguments << u"--user-agent="_s + QString::fromLatin1(kPhoneAgent);
    // The browser's sandbox cannot run as root; as any other user it stays on.
    if (::geteuid() == 0)
        arguments << u"--no-sandbox"_s;
    arguments << u"about:blank"_s;
    QString why;
    if (!pipe.start(program, arguments, &why))
        return then({}, FetchFailureText(FetchFailure::NoBrowser) + u": "_s + why);
    // The own tab is made before the others are closed, so the browser is never left without a
    // page; in a window, closing the last tab would end it.
    pipe.send(
        u"Target.createTarget"_s, {{u"url"_s, u"about:blank"_s}}, {},
        [&pipe, then, phone = settings.phone](const QJsonObject &made, const QString &error) {
            if (!error.isEmpty())
                return then({}, error);
            // The tab the browser opened at its start is closed: its renderer would hold a process
            // of memory for nothing.
            const QString ours = made.value(u"targetId"_s).toString();
            // Attaching does not wait for this: closing the spare tabs saves memory, and the
            // search does not depend on it.
            pipe.send(u"Target.getTargets"_s, {}, {}, [&pipe, ours](const QJsonObject &all, const QString &) {
                for (const QJsonValue target : all.value(u"targetInfos"_s).toArray()) {
                    const QJsonObject info = target.toObject();
                    if (info.value(u"type"_s).toString() == u"page"_s &&
                        info.value(u"targetId"_s).toString() != ours)
                        pipe.send(u"Target.closeTarget"_s, {{u"targetId"_s, info.value(u"targetId"_s)}}, {},
                                  {});
                }
            });
            // With flatten, the tab's messages travel over the same pipe marked with a session id.
            // That is why the later calls name the session, and why onEvent() compares it.
            pipe.send(u"Target.attachToTarget"_s,
                      {{u"targetId"_s, made.value(u"targetId"_s)}, {u"flatten"_s, true}}, {},
                      [&pipe, then, phone](const QJsonObject &attached, const QString &error) {
                          if (!error.isEmpty())
                              return then({}, error);
                          const QString session = attached.value(u"sessionId"_s).toString();
                          // A phone's screen, its touch and its browser's name, as the
                          // marketplace's phone buyers come.
                          if (phone) {
                              // A scale of 3 makes the 390 by 844 CSS pixels a screen of 1170 by
                              // 2532 device pixels. The phone settings are sent ahead of
                              // Fetch.enable, whose reply is what hands the page on, so they
                              // precede the first search page.
                              pipe.send(u"Emulation.setDeviceMetricsOverride"_s,
                                        {{u"width"_s, kPhoneWidth},
                                         {u"height"_s, kPhoneHeight},
                                         {u"deviceScaleFactor"_s, 3},
                                         {u"mobile"_s, true}},
                                        session, {});
                              pipe.send(u"Emulation.setTouchEmulationEnabled"_s,
                                        {{u"enabled"_s, true}, {u"maxTouchPoints"_s, 5}}, session, {});
                              pipe.send(u"Emulation.setUserAgentOverride"_s,
                                        {{u"userAgent"_s, QString::fromLatin1(kPhoneAgent)}}, session, {});
                          }
                          // Without this the browser sends no Network events, and onEvent() would
                          // learn neither a page's status nor that its JSON answer has arrived.
                          pipe.send(u"Network.enable"_s, {}, session, {});
                          pipe.send(u"Page.enable"_s, {}, session, {});
                          // Every document the page would load is held until it is judged
                          // (BrowserMayGo).
                          pipe.send(
                              u"Fetch.enable"_s,
                              {{u"patterns"_s, QJsonArray{QJsonObject{{u"urlPattern"_s, u"*"_s},
                                                                      {u"resourceType"_s, u"Document"_s}}}}},
                              session, [then, session](const QJsonObject &, const QString &error) {
                                  // The page is handed on only after the hold is confirmed, so no
                                  // address can be loaded before it is judged. From here on,
                                  // whoever owns the session must answer each Fetch.requestPaused
                                  // event, or the page waits forever.
                                  then(error.isEmpty() ? session : QString(), error);
                              });
                      });
        });
}

// Each held request gets one answer under its own requestId. A redirect is held anew with its new
// address, so a listed host cannot pass the browser on to an unlisted one.
bool JudgeDocument(DevToolsPipe &pipe, const PageLayout &layout, const QString &session,
                   const QJsonObject &paused) {
    const QString id = paused.value(u"requestId"_s).toString();
    const QUrl url(paused.value(u"request"_s).toObject().value(u"url"_s).toString());
    if (BrowserMayGo(layout, url)) {
        pipe.send(u"Fetch.continueRequest"_s, {{u"requestId"_s, id}}, session, {});
        return true;
    }
    // The browser reports this reason as a BLOCKED_BY_CLIENT error in the reply to Page.navigate,
    // where navigate() also recognises it as a foreign address.
    pipe.send(u"Fetch.failRequest"_s, {{u"requestId"_s, id}, {u"errorReason"_s, u"BlockedByClient"_s}},
              session, {});
    return false;
}

bool BrowserFetcher::allowed(const QUrl &url) const {
    return BrowserMayGo(m_layout, url);
}

// Takes effect at once, also for a fetch in progress: replies still to come are judged and read by
// the new layout.
void BrowserFetcher::useLayout(const PageLayout &layout) {
    m_layout = layout;
}

// The same lines again change nothing, so the browser is not given its cookies before each page.
// New lines only clear the flag; giveCookies() sends them with the next fetch.
void BrowserFetcher::setCookies(const std::vector<std::string> &lines) {
    if (lines == m_givenCookies)
        return;
    m_givenCookies = lines;
    m_cookiesGiven = false;
}

// False means that another fetch is still in progress, and nothing was changed. With true, the
// outcome comes later through doneString or error, also for a refused address, unless cancel()
// comes first.
bool BrowserFetcher::start(const std::string &url) {
    if (m_busy)
        return false;
    m_busy = true;
    // Replies carry the number of the fetch that asked for them and are dropped when it is no
    // longer current. If this fetch is 5 and cancel() makes the number 6, a queued step that holds
    // 5 does nothing.
    ++m_generation;
    m_url = url;
    m_status = 0;
    // Left in place, the last page's request id could match a late loadingFinished event and bring
    // that page's answer into this fetch.
    m_answerRequest.clear();
    setStoppedAt({});
    setAnsweredHost({});
    setSentAt(std::nullopt);
    // Checked before a browser is started, so a wrong address costs no launch. The failure is
    // queued, so that the caller has left start() before it hears of it.
    if (!allowed(QUrl(QString::fromStdString(url)))) {
        QMetaObject::invokeMethod(
            this,
            [this, g = m_generation] {
                if (g == m_generation && m_busy)
                    fail(FetchFailure::ForeignAddress);
            },
            Qt::QueuedConnection);
        return true;
    }
    // A browser that is up and attached is used again for the run's next page; one that has ended,
    // or never finished starting, is replaced.
    if (m_ready && m_pipe && m_pipe->running())
        QMetaObject::invokeMethod(
            this,
            [this, g = m_generation] {
                if (g == m_generation && m_busy)
                    giveCookies([this] { navigate(); });
            },
            Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(
            this,
            [this, g = m_generation] {
                if (g == m_generation && m_busy)
                    launch();
            },
            Qt::QueuedConnection);
    return true;
}

void BrowserFetcher::launch() {
    m_ready = false;
    m_pipe = std::make_unique<DevToolsPipe>();
    // Connected before the browser starts, so that neither an early event nor an early end is
    // missed.
    connect(m_pipe.get(), &DevToolsPipe::eventArrived, this, &BrowserFetcher::onEvent);
    connect(m_pipe.get(), &DevToolsPipe::ended, this, [this] {
        // A browser that ends between two fetches fails nothing; the cleared flag makes the next
        // start() launch another.
        m_ready = false;
        if (m_busy)
            fail(FetchFailure::NoBrowser);
    });
    const int generation = m_generation;
    OpenBrowserPage(*m_pipe, m_settings, [this, generation](const QString &session, const QString &why) {
        if (generation != m_generation || !m_busy)
            return;
        if (!why.isEmpty())
            return fail(FetchFailure::NoBrowser);
        m_session = session;
        m_ready = true;
        giveCookies([this] { navigate(); });
    });
}

// Hands the session's cookies to the browser once, then goes on with `then`. With none to give, or
// when they were given already, `then` runs at once and the browser uses the cookies it holds.
void BrowserFetcher::giveCookies(const std::function<void()> &then) {
    if (m_cookiesGiven || m_givenCookies.empty())
        return then();
    m_cookiesGiven = true;
    QJsonArray cookies;
    // The marketplace's cookies only (the session's own rules), and over https only (but to a stand-in on
    // this machine).
    const bool loopback = IsLoopbackHost(m_layout.host);
    // CookiesFor leaves out unusable lines, and the field numbers below rest on that: each line
    // must split into seven fields, f[0] to f[6].
    for (const std::string &line : CookiesFor(m_givenCookies, m_layout.host).lines) {
        QString text = QString::fromStdString(line);
        const bool httpOnly = text.startsWith(u"#HttpOnly_"_s);
        // For #HttpOnly_.shop.example, mid(10) leaves .shop.example as f[0]; the url is then built
        // from shop.example, as a host name cannot begin with a dot.
        const QStringList f = (httpOnly ? text.mid(10) : text).split(u'\t');
        const QString domain = f[0].startsWith(u'.') ? f[0].mid(1) : f[0];
        QJsonObject cookie{{u"name"_s, f[5]},
                           {u"value"_s, f[6]},
                           {u"url"_s, (loopback ? u"http://"_s : u"https://"_s) + domain + u'/'},
                           {u"path"_s, f[2]},
                           {u"secure"_s, !loopback},
                           {u"httpOnly"_s, httpOnly}};
        // A cookie for the domain and its hosts says so; one for its host only names no domain.
        if (f[0].startsWith(u'.'))
            cookie.insert(u"domain"_s, f[0]);
        // An expiry of 0 marks a session cookie. It is left out, because sent as a date it would
        // lie in 1970 and the cookie would have expired already.
        if (const qint64 expires = f[4].toLongLong(); expires > 0)
            cookie.insert(u"expires"_s, double(expires));
        cookies.append(cookie);
    }
    // The page is loaded whatever the reply says; a refused cookie shows in the page itself, as a
    // sign-in for example.
    m_pipe->send(u"Network.setCookies"_s, {{u"cookies"_s, cookies}}, m_session,
                 [then](const QJsonObject &, const QString &) { then(); });
}

void BrowserFetcher::navigate() {
    const int generation = m_generation;
    setSentAt(std::chrono::steady_clock::now());
    // The errorText is matched from the particular to the general: net::ERR_NAME_NOT_RESOLVED
    // gives HostNotFound, while net::ERR_CONNECTION_RESET matches none of the names and ends as
    // Other.
    m_pipe->send(u"Page.navigate"_s, {{u"url"_s, QString::fromStdString(m_url)}}, m_session,
                 [this, generation](const QJsonObject &result, const QString &error) {
                     if (generation != m_generation || !m_busy)
                         return;
                     const QString text = result.value(u"errorText"_s).toString();
                     if (text.contains(u"BLOCKED_BY_CLIENT"_s))
                         return fail(FetchFailure::ForeignAddress);
                     if (!error.isEmpty() || text.contains(u"CONNECTION_REFUSED"_s))
                         return fail(FetchFailure::Refused);
                     if (text.contains(u"NAME_NOT_RESOLVED"_s))
                         return fail(FetchFailure::HostNotFound);
                     if (!text.isEmpty())
                         return fail(FetchFailure::Other);
                     // The looks start only now that the browser has moved to the new page.
                     // Started earlier, a look could find the marker in the page before it and
                     // return that one as the answer. The deadline counts from here too, so a slow
                     // browser start does not shorten the wait.
                     m_look.start();
                     m_deadline.start(m_layout.drawWaitMs);
                 });
}

void BrowserFetcher::onEvent(const QString &method, const QJsonObject &params, const QString &session) {
    if (session != m_session)
        return;
    // Judged before the m_busy test below, since a page may move on by itself between fetches and
    // its request must still be answered. A refusal then fails no fetch.
    if (method == u"Fetch.requestPaused"_s) {
        if (!JudgeDocument(*m_pipe, m_layout, m_session, params) && m_busy)
            fail(FetchFailure::ForeignAddress);
        return;
    }
    if (!m_busy)
        return;
    if (method == u"Network.responseReceived"_s) {
        const QJsonObject response = params.value(u"response"_s).toObject();
        const QUrl url(response.value(u"url"_s).toString());
        // A page that moves on by script brings several documents; the status and host of the
        // latest allowed one stand.
        if (params.value(u"type"_s).toString() == u"Document"_s && allowed(url)) {
            m_status = response.value(u"status"_s).toInt();
            setAnsweredHost(url.host().toStdString());
        }
        // The path is compared by its beginning and without the query: /api/list also takes
        // /api/list?page=2. When several requests fit, the latest is the one waited for.
        if (!m_layout.answerPath.empty() && allowed(url) && url.host().toLower() == hostOf(m_layout.host) &&
            url.path().startsWith(QString::fromStdString(m_layout.answerPath)))
            m_answerRequest = params.value(u"requestId"_s).toString();
        return;
    }
    // responseReceived tells only that the headers are in; the body can be asked for once loading
    // has finished.
    if (method == u"Network.loadingFinished"_s && !m_answerRequest.isEmpty() &&
        params.value(u"requestId"_s).toString() == m_answerRequest) {
        const int generation = m_generation;
        m_pipe->send(u"Network.getResponseBody"_s, {{u"requestId"_s, m_answerRequest}}, m_session,
                     [this, generation](const QJsonObject &result, const QString &error) {
                         if (generation != m_generation || !m_busy)
                             return;
                         if (!error.isEmpty())
                             return fail(FetchFailure::EmptyAnswer);
                         const QString body = result.value(u"body"_s).toString();
                         // Binary bodies come as base64 and are turned back into the server's
                         // bytes; text comes decoded already and goes on as UTF-8.
                         finish(result.value(u"base64Encoded"_s).toBool()
                                    ? QByteArray::fromBase64(body.toLatin1())
                                    : body.toUtf8());
                     });
    }
}

void BrowserFetcher::readPage(bool last, const std::function<void(const QByteArray &)> &then) {
    const int generation = m_generation;
    m_pipe->send(u"Runtime.evaluate"_s,
                 {{u"expression"_s, QString::fromUtf16(kReadPage)}, {u"returnByValue"_s, true}}, m_session,
                 [this, generation, last, then](const QJsonObject &result, const QString &error) {
                     if (generation != m_generation || !m_busy)
                         return;
                     // While the page is between two documents it cannot be read; the next look will.
                     if (!error.isEmpty()) {
                         if (last)
                             fail(FetchFailure::TimedOut);
                         return;
                     }
                     const QString page = result.value(u"result"_s).toObject().value(u"value"_s).toString();
                     // The markers are searched as bytes, so the page must be in the layout's own
                     // charset before anyone looks for them.
                     then(m_layout.utf8 ? page.toUtf8() : ToGbk(page));
                 });
}

// Runs at each tick of m_look and ends the fetch at the first page that settles it. Where the
// layout waits for a JSON answer, the drawn marker does not count and onEvent() delivers the
// result, but a sign-in, blocked or no-results page still ends the fetch here.
void BrowserFetcher::look() {
    readPage(false, [this](const QByteArray &bytes) {
        const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
        // A sign-in, verification or no-results page is the answer at once: it draws no list however long
        // one waits.
        bool done = m_layout.answerPath.empty() && text.find(m_layout.drawnMarker) != std::string_view::npos;
        for (const auto *markers : {&m_layout.signInMarkers, &m_layout.blockedMarkers})
            for (const std::string &marker : *markers)
                done = done || text.find(marker) != std::string_view::npos;
        // An empty marker would be found at position 0 of any text and end every fetch at its
        // first look.
        if (!m_layout.noResultsMarker.empty() &&
            text.find(m_layout.noResultsMarker) != std::string_view::npos)
            done = true;
        if (done)
            finish(bytes);
    });
}

// Asks for the cookies that apply to the fetched address. On an error the previous ones stay in
// m_cookies, and `then` runs either way, so a page that was read is not lost for its cookies.
void BrowserFetcher::readCookies(const std::function<void()> &then) {
    m_pipe->send(u"Network.getCookies"_s, {{u"urls"_s, QJsonArray{QString::fromStdString(m_url)}}}, m_session,
                 [this, then](const QJsonObject &result, const QString &error) {
                     if (error.isEmpty())
                         m_cookies = MarketplaceCookies(m_layout, result.value(u"cookies"_s).toArray());
                     then();
                 });
}

// The cookies are read before doneString goes out, so that a slot calling cookies() gets those of
// this page. Two looks may both arrive here; once the first has delivered the page, m_busy is
// false and the second is dropped.
void BrowserFetcher::finish(const QByteArray &body) {
    m_look.stop();
    m_deadline.stop();
    const int generation = m_generation;
    readCookies([this, generation, body] {
        if (generation != m_generation || !m_busy)
            return;
        // A slot may delete the fetcher, so the member is touched only if it still lives. m_busy
        // stays true during the signal: a start() called directly from the slot returns false, and
        // the next page has to be asked for afterwards.
        QPointer<BrowserFetcher> self(this);
        emit doneString(body, m_status);
        if (self)
            m_busy = false;
    });
}

void BrowserFetcher::fail(FetchFailure why) {
    m_look.stop();
    m_deadline.stop();
    // Raised before the signal, so that replies still on their way for this fetch cannot report a
    // second outcome.
    ++m_generation;
    QPointer<BrowserFetcher> self(this);
    emit error(why);
    if (self)
        m_busy = false;
}

// Ends the fetch without a signal; the caller must not wait for one. The browser stays up for the
// next fetch.
void BrowserFetcher::cancel() {
    m_look.stop();
    m_deadline.stop();
    ++m_generation;
    m_busy = false;
    // The page in the browser stops where it is; the next fetch navigates it anew.
    if (m_pipe && m_pipe->running() && !m_session.isEmpty())
        m_pipe->send(u"Page.stopLoading"_s, {}, m_session, {});
}

void BrowserFetcher::endRun() {
    // Comes before the pipe is closed: with m_busy false, the browser's end is not reported as a
    // failed fetch.
    cancel();
    m_ready = false;
    // The next run starts a new browser, which must be given the session's cookies again. Those
    // read after the last page stay available through cookies().
    m_cookiesGiven = false;
    if (m_pipe)
        m_pipe->close();
    m_pipe.reset();
}

} // namespace shoprank
