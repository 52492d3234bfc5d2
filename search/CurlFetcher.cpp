// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/CurlFetcher.h"

#include <QMetaObject>
#include <QPointer>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace shoprank {

namespace {

using Clock = std::chrono::steady_clock;

// What the callbacks of one transfer see; touched by the worker's thread only.
struct Progress {
    QByteArray body;
    long long maxBodyBytes = 0;
    bool tooBig = false;
    bool stalled = false;
    bool anyByte = false;
    Clock::time_point lastByte = Clock::now();
    Clock::duration stallTimeout{};
    const std::atomic<bool> *cancelled = nullptr;
};

size_t onBody(char *data, size_t size, size_t count, void *user) {
    auto *p = static_cast<Progress *>(user);
    const size_t length = size * count;
    p->lastByte = Clock::now();
    p->anyByte = true;
    if (p->body.size() + static_cast<long long>(length) > p->maxBodyBytes) {
        p->tooBig = true;
        return 0; // makes curl abort the transfer
    }
    p->body.append(data, static_cast<qsizetype>(length));
    return length;
}

size_t onHeader(char *, size_t size, size_t count, void *user) {
    auto *p = static_cast<Progress *>(user);
    p->lastByte = Clock::now();
    p->anyByte = true;
    return size * count;
}

// Called often while bytes come and about once a second while none do: Stop and a stall end the transfer.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto *p = static_cast<Progress *>(user);
    if (p->cancelled->load())
        return 1;
    if (Clock::now() - p->lastByte >= p->stallTimeout) {
        p->stalled = true;
        return 1;
    }
    return 0;
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

FetchFailure failureOf(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return FetchFailure::HostNotFound;
    case CURLE_COULDNT_CONNECT:
        return FetchFailure::Refused;
    case CURLE_OPERATION_TIMEDOUT:
        return FetchFailure::TimedOut;
    case CURLE_GOT_NOTHING:
        return FetchFailure::EmptyAnswer;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return FetchFailure::Reset;
    case CURLE_FILESIZE_EXCEEDED:
        return FetchFailure::TooLarge;
    case CURLE_TOO_MANY_REDIRECTS:
        return FetchFailure::TooManyRedirects;
    default:
        return FetchFailure::Other;
    }
}

// The host of an address, without a port, in lower case: what a layout names its sign-in hosts by.
std::string hostOf(const char *url) {
    if (!url)
        return {};
    std::string_view u(url);
    const std::size_t scheme = u.find("://");
    if (scheme != std::string_view::npos)
        u.remove_prefix(scheme + 3);
    u = u.substr(0, u.find_first_of("/?#"));
    if (const std::size_t at = u.rfind('@'); at != std::string_view::npos)
        u.remove_prefix(at + 1);
    if (!u.empty() && u.front() == '[')
        u = u.substr(0, u.find(']') + 1);
    else
        u = u.substr(0, u.find(':'));
    std::string host(u);
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return host;
}

bool isWebAddress(std::string_view url) {
    const auto startsWith = [&](std::string_view prefix) {
        return url.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), url.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace

// The handle every page of a run is fetched with: the session's cookies, and any it is given on the way,
// and the connection (where the server keeps it open) carry from page to page.
struct CurlFetcher::Handle {
    CURL *easy = curl_easy_init();
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() {
        if (easy)
            curl_easy_cleanup(easy);
    }
};

// One fetch: shared by the fetcher, which may abandon it, and its worker thread.
struct CurlFetcher::Transfer {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::thread worker;
    std::shared_ptr<Handle> handle; // in use by the worker until it is done

    Transfer() = default;
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;
    ~Transfer() {
        if (worker.joinable())
            worker.join();
    }
};

struct CurlFetcher::Result {
    bool ok = false;
    QByteArray body;
    int status = 0;
    FetchFailure failure = FetchFailure::Other;
    std::string host;      // that answered, after any redirect
    std::string stoppedAt; // the redirect not followed
    std::optional<Clock::time_point> sent;
};

CurlFetcher::CurlFetcher(FetcherSettings settings, QObject *parent)
    : PageFetcher(parent), m_settings(std::move(settings)) {}

CurlFetcher::~CurlFetcher() {
    if (m_current)
        m_current->cancelled = true;
    for (const auto &t : m_abandoned)
        t->cancelled = true;
    // Each transfer's destructor joins its thread, which its progress callback ends within a second.
    m_current.reset();
    m_abandoned.clear();
}

void CurlFetcher::setCookies(const std::vector<std::string> &lines) {
    if (lines == m_settings.cookies)
        return;
    m_settings.cookies = lines;
    // The next fetch takes a handle with these cookies; a fetch on its way keeps its own.
    m_handle.reset();
}

std::vector<std::string> CurlFetcher::cookies() const {
    std::vector<std::string> lines;
    // The answer's handler may ask: the transfer's thread has ended by then, and the handle is idle.
    if (!m_handle || (m_current && !m_current->done))
        return lines;
    curl_slist *list = nullptr;
    if (curl_easy_getinfo(m_handle->easy, CURLINFO_COOKIELIST, &list) != CURLE_OK)
        return lines;
    for (const curl_slist *l = list; l; l = l->next)
        lines.emplace_back(l->data);
    curl_slist_free_all(list);
    return lines;
}

void CurlFetcher::endRun() {
    // The next run takes a new handle, with the session's cookies as they stand then.
    if (!m_busy)
        m_handle.reset();
}

void CurlFetcher::reapFinished() {
    std::erase_if(m_abandoned, [](const std::shared_ptr<Transfer> &t) { return t->done.load(); });
}

void CurlFetcher::cancel() {
    m_busy = false;
    if (!m_current)
        return;
    m_current->cancelled = true;
    // The handle may still be in the abandoned transfer's hands: the next fetch takes a new one.
    m_handle.reset();
    // Its thread ends on its own a moment later; nobody waits for it here.
    m_abandoned.push_back(std::move(m_current));
    m_current.reset();
}

CurlFetcher::Result CurlFetcher::run(Transfer &t, std::string url, const FetcherSettings &settings,
                                     const RedirectStop &stop) {
    Result r;
    CURL *easy = t.handle->easy;
    Progress p;
    p.maxBodyBytes = settings.maxBodyBytes;
    p.stallTimeout = settings.stallTimeout;
    p.cancelled = &t.cancelled;
    // curl counts the lowest speed in bytes a second over whole seconds.
    const long lowSeconds = std::max<long>(1, long((settings.lowSpeedTime.count() + 999) / 1000));
    const long lowSpeed = std::max<long>(1, long(settings.lowSpeedBytes / lowSeconds));
    curl_slist *headers = curl_slist_append(nullptr, ("Accept: " + settings.acceptTypes).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.agent.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Each redirect is looked at before it is followed: a sign-in page's address is the answer itself.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, lowSpeed);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, lowSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &p);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &p);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &p);

    const Clock::time_point begun = Clock::now();
    CURLcode code = CURLE_OK;
    long status = 0;
    for (long redirects = 0;; ++redirects) {
        // No page may take longer than the total limit, over all its redirects.
        const auto left = settings.totalTimeout - (Clock::now() - begun);
        if (left <= Clock::duration::zero()) {
            code = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_easy_setopt(
            easy, CURLOPT_TIMEOUT_MS,
            std::max<long>(1, long(std::chrono::duration_cast<std::chrono::milliseconds>(left).count())));
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        p.body.clear();
        p.lastByte = Clock::now();
        p.anyByte = false;
        const Clock::time_point hopBegun = Clock::now();
        code = curl_easy_perform(easy);
        status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (!r.sent) {
            // The request went out once its connection was made: what the marketplace sees as its start.
            curl_off_t pretransfer = 0;
            if (curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) == CURLE_OK &&
                pretransfer > 0)
                r.sent = hopBegun + std::chrono::microseconds(pretransfer);
        }
        char *location = nullptr;
        if (code != CURLE_OK || status < 300 || status > 399 ||
            curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
            break;
        const std::string next(location);
        if (!isWebAddress(next)) {
            r.failure = FetchFailure::BadRedirect;
            break;
        }
        if (stop && stop(next)) {
            r.stoppedAt = next;
            break;
        }
        if (redirects >= settings.maxRedirects) {
            r.failure = FetchFailure::TooManyRedirects;
            break;
        }
        url = next;
    }
    char *answered = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &answered);
    r.host = hostOf(answered);
    // The header list belongs to this fetch only; the next one sets its own.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);

    r.status = static_cast<int>(status);
    if (r.failure == FetchFailure::BadRedirect || r.failure == FetchFailure::TooManyRedirects)
        return r;
    if (p.stalled)
        r.failure = FetchFailure::TimedOut;
    else if (p.tooBig)
        r.failure = FetchFailure::TooLarge;
    else if (code == CURLE_OPERATION_TIMEDOUT && p.anyByte &&
             Clock::now() - begun < settings.totalTimeout - std::chrono::milliseconds(200) &&
             Clock::now() - p.lastByte < settings.lowSpeedTime)
        r.failure = FetchFailure::TooSlow; // bytes kept coming, too few of them, well within the total time
    else if (code != CURLE_OK)
        r.failure = failureOf(code);
    else if (p.body.isEmpty() && r.stoppedAt.empty())
        r.failure = FetchFailure::EmptyAnswer;
    else
        r.ok = true;
    r.body = std::move(p.body);
    return r;
}

bool CurlFetcher::start(const std::string &url) {
    if (m_busy)
        return false;
    reapFinished();
    initCurlOnce();
    if (!m_handle) {
        m_handle = std::make_shared<Handle>();
        if (!m_handle->easy) {
            m_handle.reset();
            return false;
        }
        // The cookie engine keeps the session's cookies, each sent only to the host and over the scheme
        // it was given for, and takes what the answers set.
        curl_easy_setopt(m_handle->easy, CURLOPT_COOKIEFILE, "");
        for (const std::string &line : m_settings.cookies)
            curl_easy_setopt(m_handle->easy, CURLOPT_COOKIELIST, line.c_str());
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->handle = m_handle;
    m_busy = true;
    m_current = transfer;
    // The thread sees the transfer through a plain pointer: the fetcher keeps it alive, and joins the
    // thread before letting it go, so the last owner is never the thread itself.
    Transfer *const t = transfer.get();
    const std::weak_ptr<Transfer> weak = transfer;
    t->worker = std::thread([this, t, weak, url, settings = m_settings, stop = redirectStop()] {
        Result result = run(*t, url, settings, stop);
        if (!t->cancelled) {
            QMetaObject::invokeMethod(
                this, [this, weak, result = std::move(result)] { finish(weak.lock(), result); },
                Qt::QueuedConnection);
        }
        t->done = true;
    });
    return true;
}

void CurlFetcher::finish(const std::shared_ptr<Transfer> &transfer, const Result &result) {
    // A transfer cancelled after it had posted its result reports nothing.
    if (!transfer || transfer != m_current || transfer->cancelled)
        return;
    if (transfer->worker.joinable())
        transfer->worker.join();
    // Busy until the handler is done, so a start from inside it is refused.
    QPointer<CurlFetcher> self(this);
    setAnsweredHost(result.host);
    setStoppedAt(result.stoppedAt);
    setSentAt(result.sent);
    if (result.ok)
        emit doneString(result.body, result.status);
    else
        emit error(result.failure);
    if (self && m_current == transfer) {
        m_current.reset();
        m_busy = false;
    }
}

} // namespace shoprank
