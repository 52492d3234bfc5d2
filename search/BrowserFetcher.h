// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/DevToolsPipe.h"
#include "search/PageFetcher.h"

#include <QJsonArray>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace shoprank {

struct BrowserSettings {
    // The browser to start; empty: the first of chromium, Chrome and Edge found on the PATH.
    QString program;
    // The browser's own profile, where its cookies live between runs: a folder of the data folder, 0700.
    QString profile;
    // Headless for searches; a window for a person (the sign-in, a verification).
    bool headless = true;
    // As a phone's browser asks, for the order the marketplace's phone buyers see.
    bool phone = false;
};

// A phone's screen, in CSS pixels.
inline constexpr int kPhoneWidth = 390;
inline constexpr int kPhoneHeight = 844;
// What a phone's browser says it is.
inline constexpr char kPhoneAgent[] =
    "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile "
    "Safari/537.36";

// The marketplace's cookies of the browser's `cookies` (DevTools Network.Cookie objects) as cookies.txt
// lines: those of the search host's domains only.
std::vector<std::string> MarketplaceCookies(const PageLayout &layout, const QJsonArray &cookies);

// Whether the browser may load `url` as a page: the layout's search and sign-in hosts only, over https
// (plain http only to a stand-in on this machine).
bool BrowserMayGo(const PageLayout &layout, const QUrl &url);

// Lets a document the page would load (a Fetch.requestPaused event's `paused`) go on when BrowserMayGo says
// so, and fails it there otherwise; whether it went on.
bool JudgeDocument(DevToolsPipe &pipe, const PageLayout &layout, const QString &session,
                   const QJsonObject &paused);

// Starts the browser of `settings` on `pipe` and opens a page in it whose every document is held for
// judging (Fetch.requestPaused); `then` gets the page's DevTools session, or why not.
void OpenBrowserPage(DevToolsPipe &pipe, const BrowserSettings &settings,
                     const std::function<void(const QString &session, const QString &why)> &then);

// The browser a layout that says "fetch": "browser" is searched with, found on this machine; empty: none.
QString FindBrowser();

// Fetches a page the way the seller's own browser sees it: a real browser of the Chromium family loads the
// search page, whose own script draws the list; the page is read once the layout's marker shows it drawn
// (or the JSON answer the page asked for, picked by its path). One browser serves a run: started at the
// run's first page, closed at its end. The browser goes to the layout's search and sign-in hosts only:
// a page that sends it anywhere else is refused and the fetch fails saying so. It runs no script of
// anyone's but this fetcher's own fixed one (the drawn page's text is read), and the cookies given to it
// and read from it are the marketplace's only.
class BrowserFetcher final : public PageFetcher {
    Q_OBJECT
public:
    explicit BrowserFetcher(BrowserSettings settings, const PageLayout &layout, QObject *parent = nullptr);
    ~BrowserFetcher() override;

    FetchWay way() const override { return FetchWay::Browser; }
    bool asPhone() const override { return m_settings.phone; }
    bool start(const std::string &url) override;
    void cancel() override;
    bool busy() const override { return m_busy; }
    void endRun() override;
    void useLayout(const PageLayout &layout) override;
    void setCookies(const std::vector<std::string> &lines) override;
    std::vector<std::string> cookies() const override { return m_cookies; }

private:
    void launch();
    void navigate();
    void onEvent(const QString &method, const QJsonObject &params, const QString &session);
    // The drawn page's text in the layout's charset, for the fetch in progress only; a page that cannot be
    // read fails the fetch when it is the `last` look, and is let be otherwise.
    void readPage(bool last, const std::function<void(const QByteArray &)> &then);
    void look();
    void finish(const QByteArray &body);
    void fail(FetchFailure why);
    void giveCookies(const std::function<void()> &then);
    void readCookies(const std::function<void()> &then);
    bool allowed(const QUrl &url) const;

    BrowserSettings m_settings;
    PageLayout m_layout;
    std::unique_ptr<DevToolsPipe> m_pipe;
    QString m_session; // the page's DevTools session
    std::string m_url;
    bool m_busy = false;
    bool m_ready = false; // the browser is up, its page attached and watched
    int m_generation = 0; // a fetch's number: what comes for an earlier one is let go
    int m_status = 0;
    QString m_answerRequest;
    QTimer m_look;
    QTimer m_deadline;
    std::vector<std::string> m_cookies;      // as read from the browser after the last page
    std::vector<std::string> m_givenCookies; // the session's, for the browser
    bool m_cookiesGiven = false;
};

} // namespace shoprank
