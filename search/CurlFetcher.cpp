#include "search/CurlFetcher.h"

#include "loaded/Curl.h"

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

// What the worker's callbacks see of a transfer.
struct Progress {
    QByteArray body;
    long long maxBodyBytes = 0;
    bool tooBig = false;
    Clock::time_point lastByte = Clock::now();
    long long bytesInWindow = 0;
};

size_t onBody(char *data, size_t size, size_t count, void *user) {
    auto *p = static_cast<Progress *>(user);
    const size_t length = size * count;
    p->lastByte = Clock::now();
    p->bytesInWindow += static_cast<long long>(length);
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
    p->bytesInWindow += static_cast<long long>(size * count);
    return size * count;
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
    case CURLE_UNSUPPORTED_PROTOCOL: // the first address is always http(s): only a redirect gets here
        return FetchFailure::BadRedirect;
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
    CURLM *multi = curl_multi_init();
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
        if (multi)
            curl_multi_cleanup(multi);
    }
    void abandon() {
        cancelled = true;
        if (multi)
            curl_multi_wakeup(multi);
    }
};

struct CurlFetcher::Result {
    bool ok = false;
    QByteArray body;
    int status = 0;
    FetchFailure failure = FetchFailure::Other;
    std::string host; // that answered, after any redirect
    std::optional<Clock::time_point> sent;
};

CurlFetcher::CurlFetcher(FetcherSettings settings, QObject *parent)
    : PageFetcher(parent), m_settings(std::move(settings)) {}

CurlFetcher::~CurlFetcher() {
    if (m_current)
        m_current->abandon();
    for (const auto &t : m_abandoned)
        t->abandon();
    // Each transfer's destructor joins its thread, which the wake-up has just ended.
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

void CurlFetcher::reapFinished() {
    std::erase_if(m_abandoned, [](const std::shared_ptr<Transfer> &t) { return t->done.load(); });
}

void CurlFetcher::cancel() {
    m_busy = false;
    if (!m_current)
        return;
    m_current->abandon();
    // The handle may still be in the abandoned transfer's hands: the next fetch takes a new one.
    m_handle.reset();
    // Its thread ends on its own a moment later; nobody waits for it here.
    m_abandoned.push_back(std::move(m_current));
    m_current.reset();
    m_busy = false;
}

CurlFetcher::Result CurlFetcher::run(Transfer &t, const std::string &url, const FetcherSettings &settings) {
    Result r;
    CURL *easy = t.handle->easy;
    Progress p;
    p.maxBodyBytes = settings.maxBodyBytes;
    curl_slist *headers = curl_slist_append(nullptr, ("Accept: " + settings.acceptTypes).c_str());
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.agent.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &p);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &p);

    CURLM *multi = t.multi;
    const Clock::time_point begun = Clock::now();
    curl_multi_add_handle(multi, easy);
    std::optional<FetchFailure> ownFailure;
    Clock::time_point windowStart = Clock::now();
    while (!t.cancelled) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            ownFailure = FetchFailure::Other;
            break;
        }
        if (running == 0)
            break;
        const Clock::time_point now = Clock::now();
        if (now - p.lastByte >= settings.stallTimeout) {
            ownFailure = FetchFailure::TimedOut;
            break;
        }
        // Fewer than lowSpeedBytes in a whole window: the page trickles.
        if (now - windowStart >= settings.lowSpeedTime) {
            if (p.bytesInWindow < settings.lowSpeedBytes) {
                ownFailure = FetchFailure::TooSlow;
                break;
            }
            windowStart = now;
            p.bytesInWindow = 0;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(std::min<Clock::duration>(
            settings.stallTimeout - (now - p.lastByte), settings.lowSpeedTime - (now - windowStart)));
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::clamp<long long>(left.count(), 1, 1000)),
                        nullptr);
    }

    CURLcode code = CURLE_RECV_ERROR;
    int pending = 0;
    while (CURLMsg *msg = curl_multi_info_read(multi, &pending)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
            code = msg->data.result;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // The request went out once its connection was made: what the marketplace sees as its start.
    curl_off_t pretransfer = 0;
    if (curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) == CURLE_OK && pretransfer > 0)
        r.sent = begun + std::chrono::microseconds(pretransfer);
    char *answered = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &answered);
    r.host = hostOf(answered);
    curl_multi_remove_handle(multi, easy);
    // The header list belongs to this fetch only; the next one sets its own.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);

    r.status = static_cast<int>(status);
    if (ownFailure)
        r.failure = *ownFailure;
    else if (p.tooBig)
        r.failure = FetchFailure::TooLarge;
    else if (code != CURLE_OK)
        r.failure = failureOf(code);
    else if (p.body.isEmpty())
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
    // libcurl (and the TLS library under it) is loaded and set up at the first fetch, not while the window
    // opens. Without it no page can be fetched: said as a failed fetch, not refused again and again.
    if (!LoadCurl()) {
        m_busy = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_busy || m_current) // cancelled meanwhile
                    return;
                m_busy = false;
                emit error(FetchFailure::Other);
            },
            Qt::QueuedConnection);
        return true;
    }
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
    if (!transfer->multi)
        return false;
    transfer->handle = m_handle;
    m_busy = true;
    m_current = transfer;
    const FetcherSettings settings = m_settings;
    // The thread sees the transfer through a plain pointer: the fetcher keeps it alive, and joins the
    // thread before letting it go, so the last owner is never the thread itself.
    Transfer *const t = transfer.get();
    const std::weak_ptr<Transfer> weak = transfer;
    t->worker = std::thread([this, t, weak, url, settings] {
        Result result = run(*t, url, settings);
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
