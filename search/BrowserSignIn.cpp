// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/BrowserSignIn.h"

#include "base/SafeSave.h"
#include "gbk/Gbk.h"
#include "search/Cookies.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QUrl>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Opens a page in a real browser, asks it once a second whether the person has finished, and hands
// the resulting cookies on as text. start checks the address, opens the page through the pipe and
// starts two timers, one for looking and one for the time limit. Each look sends questions whose
// answers arrive later, and the answer that shows success goes through finishWith to signedIn. All
// ways out pass through end once the browser is started; it sets m_ended, which late answers
// check, so an attempt reports signedIn or failed at most once. m_ended is not cleared again, so
// each attempt needs a new object.
constexpr int kLookEveryMs = 1'000;

QString searchAddress(const PageLayout &layout) {
    return QString::fromStdString(layout.scheme + "://" + layout.host + "/");
}

} // namespace

// Only wires the timers; nothing runs until start. The layout is copied, so the answers that come
// later do not depend on the caller's object.
BrowserSignIn::BrowserSignIn(BrowserSettings settings, const PageLayout &layout, QString picture,
                             QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_layout(layout), m_picture(std::move(picture)) {
    m_look.setInterval(kLookEveryMs);
    connect(&m_look, &QTimer::timeout, this, &BrowserSignIn::look);
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        end();
        emit failed(QCoreApplication::translate("BrowserSignIn", "no sign-in within the time allowed"));
    });
}

BrowserSignIn::~BrowserSignIn() {
    m_look.stop();
    m_limit.stop();
}

void BrowserSignIn::start(std::chrono::seconds limit, const QString &address) {
    QString where = address.isEmpty() ? QString::fromStdString(m_layout.signInAddress) : address;
    m_verifying = !address.isEmpty();
    // A search page a direct fetch asked for over http (the built-in layout's) is opened over https: the
    // browser carries the seller's cookies, and those go over https only.
    if (QUrl url(where);
        m_verifying && url.scheme() == u"http"_s && !IsLoopbackHost(url.host().toStdString())) {
        url.setScheme(u"https"_s);
        url.setPort(-1);
        where = url.toString(QUrl::FullyEncoded);
    }
    if (where.isEmpty()) {
        emit failed(QCoreApplication::translate("BrowserSignIn",
                                                "the page layout names no sign-in page (sign_in.address)"));
        return;
    }
    if (!BrowserMayGo(m_layout, QUrl(where))) {
        emit failed(QCoreApplication::translate("BrowserSignIn",
                                                "the sign-in page %1 is not on the marketplace's hosts")
                        .arg(where));
        return;
    }
    m_pipe = std::make_unique<DevToolsPipe>();
    connect(m_pipe.get(), &DevToolsPipe::ended, this, [this] {
        if (m_ended)
            return;
        end();
        emit failed(
            QCoreApplication::translate("BrowserSignIn", "the browser was closed before the sign-in"));
    });
    connect(m_pipe.get(), &DevToolsPipe::eventArrived, this,
            [this](const QString &method, const QJsonObject &params, const QString &session) {
                // The sign-in goes where the marketplace's pages go, and nowhere else.
                if (session == m_session && method == u"Fetch.requestPaused"_s)
                    JudgeDocument(*m_pipe, m_layout, m_session, params);
            });
    m_limit.start(std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    OpenBrowserPage(*m_pipe, m_settings, [this, where](const QString &session, const QString &why) {
        if (m_ended)
            return;
        if (!why.isEmpty()) {
            end();
            emit failed(why);
            return;
        }
        m_session = session;
        m_pipe->send(u"Page.navigate"_s, {{u"url"_s, where}}, m_session, {});
        m_look.start();
    });
}

// Callers check m_ended first. The timers and the pipe are shut down before the signal, so its
// handler finds the attempt already over.
void BrowserSignIn::finishWith(const QJsonArray &cookies) {
    QByteArray text;
    for (const std::string &line : MarketplaceCookies(m_layout, cookies))
        text += QByteArray::fromStdString(line) + '\n';
    end();
    emit signedIn(text);
}

void BrowserSignIn::lookAtVerification() {
    // Solved when a page of the marketplace is there and no longer shows the layout's verification marks (a
    // page that did not load is no solved verification); the person solves it, never ShopRank. Then the
    // marketplace's cookies, which now carry the solved verification, are the session.
    m_pipe->send(u"Runtime.evaluate"_s,
                 {{u"expression"_s,
                   u"[location.href, document.documentElement ? document.documentElement.outerHTML : '']"_s},
                  {u"returnByValue"_s, true}},
                 m_session, [this](const QJsonObject &result, const QString &error) {
                     // A missing or short answer needs no check of its own: at() beyond the end
                     // gives an undefined value, which reads as an empty string, and an empty page
                     // counts as not solved.
                     const QJsonArray seen = result.value(u"result"_s).toObject().value(u"value"_s).toArray();
                     const QUrl at(seen.at(0).toString());
                     const QString page = seen.at(1).toString();
                     if (m_ended || !error.isEmpty() || page.isEmpty() ||
                         !at.scheme().startsWith(u"http"_s) || !BrowserMayGo(m_layout, at))
                         return;
                     // The browser returns the page as Unicode while the markers are compared as
                     // bytes, so the page is first put back into the layout's encoding. One marker
                     // found means the page is still blocked, and the next look tries again.
                     const QByteArray bytes = m_layout.utf8 ? page.toUtf8() : ToGbk(page);
                     for (const std::string &marker : m_layout.blockedMarkers)
                         if (bytes.contains(QByteArray::fromStdString(marker)))
                             return;
                     m_pipe->send(u"Network.getCookies"_s, {{u"urls"_s, QJsonArray{searchAddress(m_layout)}}},
                                  m_session, [this](const QJsonObject &got, const QString &e) {
                                      if (!m_ended && e.isEmpty())
                                          finishWith(got.value(u"cookies"_s).toArray());
                                  });
                 });
}

// The timer does not wait for answers, so those of several looks may be under way together; the
// first to succeed ends the attempt and the others return at their m_ended check.
void BrowserSignIn::look() {
    if (m_verifying)
        return lookAtVerification();
    // Signed in: the layout's cookie is there (or, without one, the page has left the sign-in hosts).
    m_pipe->send(u"Network.getCookies"_s, {{u"urls"_s, QJsonArray{searchAddress(m_layout)}}}, m_session,
                 [this](const QJsonObject &result, const QString &error) {
                     if (m_ended || !error.isEmpty())
                         return;
                     const QJsonArray cookies = result.value(u"cookies"_s).toArray();
                     bool done = false;
                     if (!m_layout.signInDoneCookie.empty())
                         for (const QJsonValue c : cookies)
                             done = done || c.toObject().value(u"name"_s).toString().toStdString() ==
                                                m_layout.signInDoneCookie;
                     // Holds its own copy of the cookies, because the answer about the host
                     // arrives after this handler has returned.
                     const auto finish = [this, cookies] { finishWith(cookies); };
                     if (done)
                         return finish();
                     // With a cookie named in the layout, its absence alone means not yet, and the
                     // host is not asked for. Without one, any host outside signInHosts counts as
                     // signed in; an empty host is a page not yet loaded.
                     if (m_layout.signInDoneCookie.empty())
                         m_pipe->send(
                             u"Runtime.evaluate"_s,
                             {{u"expression"_s, u"location.host"_s}, {u"returnByValue"_s, true}}, m_session,
                             [this, finish](const QJsonObject &r, const QString &e) {
                                 const QString host =
                                     r.value(u"result"_s).toObject().value(u"value"_s).toString().toLower();
                                 if (m_ended || !e.isEmpty() || host.isEmpty())
                                     return;
                                 for (const std::string &h : m_layout.signInHosts)
                                     if (host == QString::fromStdString(h).toLower())
                                         return;
                                 finish();
                             });
                     if (!m_settings.headless)
                         return;
                     // No display: the page as a picture, for the seller to scan the code from.
                     m_pipe->send(u"Page.captureScreenshot"_s, {{u"format"_s, u"png"_s}}, m_session,
                                  [this](const QJsonObject &shot, const QString &e) {
                                      if (m_ended || !e.isEmpty())
                                          return;
                                      const QByteArray png =
                                          QByteArray::fromBase64(shot.value(u"data"_s).toString().toLatin1());
                                      // A picture that cannot be decoded or saved is passed over
                                      // without failing the sign-in; the next look takes another.
                                      if (png.isEmpty() || !SaveWhole(m_picture, png, FileAccess::OwnerOnly))
                                          return;
                                      // Later pictures replace the file at the same path without a
                                      // new signal, so whoever shows it has to read it again.
                                      if (!m_pictured) {
                                          m_pictured = true;
                                          emit pictured(m_picture);
                                      }
                                  });
                 });
}

// Can be called before start, when there is no pipe, and more than once. The pipe is closed but
// not destroyed here, because end often runs inside one of the pipe's own callbacks.
void BrowserSignIn::end() {
    m_ended = true;
    m_look.stop();
    m_limit.stop();
    if (m_pipe)
        m_pipe->close();
}

// Emits neither signedIn nor failed: the caller already knows.
void BrowserSignIn::cancel() {
    end();
}

} // namespace shoprank
