#include "search/CurlFetcher.h"

#include <QMetaObject>
#include <QPointer>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace shoprank {

namespace {

using Clock = std::chrono::steady_clock;

struct Transfer {
    QByteArray body;
    long long maxBodyBytes = 0;
    bool tooBig = false;
    Clock::time_point lastByte = Clock::now();
};

size_t onBody(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const size_t length = size * count;
    t->lastByte = Clock::now();
    if (t->body.size() + static_cast<long long>(length) > t->maxBodyBytes) {
        t->tooBig = true;
        return 0; // makes curl abort the transfer
    }
    t->body.append(data, static_cast<qsizetype>(length));
    return length;
}

size_t onHeader(char *, size_t size, size_t count, void *user) {
    static_cast<Transfer *>(user)->lastByte = Clock::now();
    return size * count;
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlFetcher::CurlFetcher(FetcherSettings settings, QObject *parent)
    : PageFetcher(parent), m_settings(std::move(settings)) {
    initCurlOnce();
    m_multi = curl_multi_init();
}

CurlFetcher::~CurlFetcher() {
    m_cancel = true;
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM *>(m_multi));
    if (m_worker.joinable())
        m_worker.join();
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM *>(m_multi));
}

bool CurlFetcher::start(const std::string &url) {
    if (m_busy || !m_multi)
        return false;
    m_busy = true;
    m_worker = std::thread([this, url] { transfer(url); });
    return true;
}

void CurlFetcher::transfer(const std::string &url) {
    Transfer t;
    t.maxBodyBytes = m_settings.maxBodyBytes;
    bool ok = false;

    if (CURL *easy = curl_easy_init()) {
        curl_slist *headers = curl_slist_append(nullptr, ("Accept: " + m_settings.acceptTypes).c_str());
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, m_settings.agent.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, m_settings.maxRedirects);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(m_settings.connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_settings.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);

        auto *multi = static_cast<CURLM *>(m_multi);
        curl_multi_add_handle(multi, easy);
        bool failed = false;
        while (!m_cancel) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                failed = true;
                break;
            }
            if (running == 0)
                break;
            const auto quiet = Clock::now() - t.lastByte;
            if (quiet >= m_settings.stallTimeout) {
                failed = true;
                break;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_settings.stallTimeout - quiet);
            const int wait = static_cast<int>(std::clamp<long long>(left.count(), 1, 1000));
            curl_multi_poll(multi, nullptr, 0, wait, nullptr);
        }

        CURLcode result = CURLE_RECV_ERROR;
        int pending = 0;
        while (CURLMsg *msg = curl_multi_info_read(multi, &pending)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
                result = msg->data.result;
        }
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
        ok = !failed && result == CURLE_OK && !t.tooBig && !t.body.isEmpty();
    }

    if (m_cancel)
        return;
    QMetaObject::invokeMethod(
        this, [this, ok, body = std::move(t.body)] { finish(ok, body); }, Qt::QueuedConnection);
}

void CurlFetcher::finish(bool ok, const QByteArray &body) {
    if (m_worker.joinable())
        m_worker.join();
    // Busy until the handler is done, so a start from inside it is refused.
    QPointer<CurlFetcher> self(this);
    if (ok)
        emit doneString(body);
    else
        emit error();
    if (self)
        m_busy = false;
}

} // namespace shoprank
