#pragma once

#include "search/PageFetcher.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace shoprank {

struct FetcherSettings {
    std::string agent = "UtilMind HTTPGet";
    std::string acceptTypes = "*/*";
    std::chrono::milliseconds connectTimeout{30'000};
    // A transfer that receives nothing for this long has failed.
    std::chrono::milliseconds stallTimeout{60'000};
    long long maxBodyBytes = 64ll * 1024 * 1024;
    long maxRedirects = 5;
};

// HTTP/1.0 GET over libcurl on a worker thread. Any non-empty body is a success whatever the status;
// an empty body, a failed connection, a stall or an oversized body is an error.
class CurlFetcher final : public PageFetcher {
    Q_OBJECT
public:
    explicit CurlFetcher(FetcherSettings settings = {}, QObject *parent = nullptr);
    // Cancels a fetch in progress without reporting it and waits for its thread.
    ~CurlFetcher() override;

    bool start(const std::string &url) override;
    bool busy() const override { return m_busy; }

private:
    void transfer(const std::string &url);
    void finish(bool ok, const QByteArray &body);

    FetcherSettings m_settings;
    void *m_multi = nullptr; // CURLM*
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_busy = false;
};

} // namespace shoprank
