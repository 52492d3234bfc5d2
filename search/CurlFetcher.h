// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/PageFetcher.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace shoprank {

struct FetcherSettings {
    std::string agent = "UtilMind HTTPGet";
    std::string acceptTypes = "*/*";
    std::chrono::milliseconds connectTimeout{30'000};
    // A transfer that receives nothing for this long has failed.
    std::chrono::milliseconds stallTimeout{60'000};
    // A transfer that receives fewer than lowSpeedBytes in lowSpeedTime (whole seconds) has failed: a page
    // that trickles in would otherwise hold the search for ever.
    long long lowSpeedBytes = 1024;
    std::chrono::milliseconds lowSpeedTime{30'000};
    // No page may take longer than this, however it arrives.
    std::chrono::milliseconds totalTimeout{120'000};
    long long maxBodyBytes = 64ll * 1024 * 1024;
    long maxRedirects = 5;
    // The session's cookies as lines of a cookies.txt file (Netscape format): each names the host it is
    // sent to and whether only over HTTPS.
    std::vector<std::string> cookies;
};

// HTTP/1.0 GET over libcurl on a worker thread. Any non-empty body is a success whatever the status;
// an empty body, a failed connection, a stall, a trickle or an oversized body is an error. One handle
// serves every page of a run: the cookies and the connection carry from page to page. Redirects are
// followed one at a time, each judged first (setRedirectStop).
class CurlFetcher final : public PageFetcher {
    Q_OBJECT
public:
    explicit CurlFetcher(FetcherSettings settings = {}, QObject *parent = nullptr);
    // Cancels any fetch in progress without reporting it and waits for its thread.
    ~CurlFetcher() override;
    CurlFetcher(const CurlFetcher &) = delete;
    CurlFetcher &operator=(const CurlFetcher &) = delete;

    FetchWay way() const override { return FetchWay::Direct; }
    bool start(const std::string &url) override;
    void cancel() override;
    // The connection goes with the run.
    void endRun() override;
    bool busy() const override { return m_busy; }
    void setCookies(const std::vector<std::string> &lines) override;
    // The cookies as they stand after the pages so far; none while a fetch is on its way.
    std::vector<std::string> cookies() const override;

private:
    struct Handle;
    struct Transfer;
    struct Result;
    static Result run(Transfer &t, std::string url, const FetcherSettings &settings,
                      const RedirectStop &stop);
    void finish(const std::shared_ptr<Transfer> &transfer, const Result &result);
    void reapFinished();

    FetcherSettings m_settings;
    std::shared_ptr<Handle> m_handle;
    std::shared_ptr<Transfer> m_current;
    // Cancelled transfers whose threads are still winding down; joined once they are done.
    std::vector<std::shared_ptr<Transfer>> m_abandoned;
    bool m_busy = false;
};

} // namespace shoprank
