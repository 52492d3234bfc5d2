// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scrape/PageLayout.h"
#include "search/FetchFailure.h"

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shoprank {

// Fetches one page at a time in the background and reports on the thread that owns it.
// Exactly one of doneString/error follows each accepted start that is not cancelled, and the fetcher
// stays busy until the slot handling it has returned, so a start from inside that slot is refused.
class PageFetcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Says yes to an address a redirect points at when the redirect is itself the answer (a sign-in page's
    // address): it is not followed, and the answer is delivered as it came, with that address.
    using RedirectStop = std::function<bool(std::string_view address)>;

    // How it fetches: a layout says which way its pages must be fetched.
    virtual FetchWay way() const = 0;
    // Whether it asks as a phone's browser does.
    virtual bool asPhone() const { return false; }
    // Whether it fetches the way `layout` asks: directly or through the browser, as a computer or a phone.
    bool fetchesFor(const PageLayout &layout) const {
        return way() == layout.fetch && asPhone() == layout.phone;
    }
    // False, and nothing happens, while a fetch is in progress.
    virtual bool start(const std::string &url) = 0;
    // Abandons the fetch in progress: nothing is reported for it, and the fetcher is free at once.
    virtual void cancel() = 0;
    virtual bool busy() const = 0;
    // The session's cookies (cookies.txt lines) for the fetches to come; the same lines again change nothing.
    virtual void setCookies(const std::vector<std::string> &lines) { (void)lines; }
    // The cookies as they stand now, with what the answers set (cookies.txt lines); none when not known.
    virtual std::vector<std::string> cookies() const { return {}; }
    // The run it served has ended: what it held for the run (a connection, a browser) is let go.
    virtual void endRun() {}
    // The layout of the search about to start: a fetcher that needs more of it than the addresses (which
    // hosts it may go to, what shows a page is drawn) reads it here.
    virtual void useLayout(const PageLayout &layout) { (void)layout; }
    // For the fetches to come; called from the worker's thread, so it holds its own copies of what it reads.
    void setRedirectStop(RedirectStop stop) { m_redirectStop = std::move(stop); }

    // When the last request went out, its connection made; none when not known.
    std::optional<std::chrono::steady_clock::time_point> sentAt() const { return m_sentAt; }
    // The host that gave the last answer, after any redirect, without a port; empty: the one asked.
    const std::string &answeredHost() const { return m_answeredHost; }
    // The address of the redirect the last answer stopped at (see RedirectStop); empty: none.
    const std::string &stoppedAt() const { return m_stoppedAt; }

protected:
    void setAnsweredHost(const std::string &host) { m_answeredHost = host; }
    void setStoppedAt(const std::string &address) { m_stoppedAt = address; }
    void setSentAt(std::optional<std::chrono::steady_clock::time_point> at) { m_sentAt = at; }
    const RedirectStop &redirectStop() const { return m_redirectStop; }

signals:
    // The whole body, bytes as received, and the answer's HTTP status (0 when unknown). The body is never
    // empty, but for a redirect the fetcher stopped at (stoppedAt()).
    void doneString(const QByteArray &body, int status);
    void error(shoprank::FetchFailure why);

private:
    std::string m_answeredHost;
    std::string m_stoppedAt;
    std::optional<std::chrono::steady_clock::time_point> m_sentAt;
    RedirectStop m_redirectStop;
};

} // namespace shoprank
