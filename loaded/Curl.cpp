/*
 * Defines the curl_* functions the program calls and passes each call on to a libcurl opened at
 * run time. The first call to any of them, or to LoadCurl, goes through api(), which opens the
 * library and looks up every function once; later calls read the same table. If the library or one
 * function is missing, the table holds only null pointers and a problem text. The wrappers then
 * return libcurl's own kind of failure, and LoadCurl returns the text.
 */
#include "loaded/Curl.h"

#include <QCoreApplication>

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

namespace shoprank {

namespace {

// The functions of the loaded library; all of them or none.
struct Api {
    // Empty when the library was loaded; otherwise the reason, and the pointers below stay null.
    QString problem;
    // The types come from the declarations in curl.h, so each pointer matches its function's
    // signature. decltype does not evaluate its operand, so this makes no call.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// Only the first name not found is remembered. A libcurl without both curl_multi_poll and
// curl_multi_wakeup is reported as lacking curl_multi_poll, which is looked up first.
template <typename F> bool find(void *library, const char *name, F &into, QString &missing) {
    into = reinterpret_cast<F>(dlsym(library, name));
    if (!into && missing.isEmpty())
        missing = QString::fromLatin1(name);
    return into != nullptr;
}

Api load() {
    Api api;
    // The soname Debian's libcurl4 (7.x and 8.x) installs; the binary interface has not changed since.
    void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() may return null, and the text is the loader's own in the local encoding, hence
        // the fallback and the conversion.
        const char *why = dlerror();
        api.problem =
            QCoreApplication::translate("Curl", "libcurl (the package libcurl4) cannot be loaded: %1")
                .arg(QString::fromLocal8Bit(why ? why : "?"));
        return api;
    }
    QString missing;
    // Filled apart from `api`, so that a library lacking one function gives back a table with no
    // pointers at all instead of a partly filled one.
    Api found;
    find(library, "curl_global_init", found.global_init, missing);
    find(library, "curl_easy_init", found.easy_init, missing);
    find(library, "curl_easy_cleanup", found.easy_cleanup, missing);
    find(library, "curl_easy_perform", found.easy_perform, missing);
    find(library, "curl_easy_setopt", found.easy_setopt, missing);
    find(library, "curl_easy_getinfo", found.easy_getinfo, missing);
    find(library, "curl_easy_strerror", found.easy_strerror, missing);
    find(library, "curl_multi_init", found.multi_init, missing);
    find(library, "curl_multi_cleanup", found.multi_cleanup, missing);
    find(library, "curl_multi_add_handle", found.multi_add_handle, missing);
    find(library, "curl_multi_remove_handle", found.multi_remove_handle, missing);
    find(library, "curl_multi_perform", found.multi_perform, missing);
    find(library, "curl_multi_poll", found.multi_poll, missing);
    find(library, "curl_multi_wakeup", found.multi_wakeup, missing);
    find(library, "curl_multi_info_read", found.multi_info_read, missing);
    find(library, "curl_slist_append", found.slist_append, missing);
    find(library, "curl_slist_free_all", found.slist_free_all, missing);
    if (!missing.isEmpty()) {
        // Too old a libcurl (curl_multi_poll and curl_multi_wakeup came with 7.66 and 7.68).
        api.problem = QCoreApplication::translate("Curl", "the installed libcurl is too old: it has no %1")
                          .arg(missing);
        // Nothing may point into the library after this: `found` is dropped, and `api` carries
        // only the text. On success the library is not closed, because the table's pointers need
        // it for the rest of the process.
        dlclose(library);
        return api;
    }
    return found;
}

// Loaded on first use; a function-local static is made once even when two threads ask at once.
const Api &api() {
    // A failure is kept as well: installing the package while the program runs changes nothing
    // until it is started again. The problem text also stays in the language it was translated
    // into at that first load.
    static const Api loaded = load();
    return loaded;
}

} // namespace

Done LoadCurl() {
    if (const Api &loaded = api(); !loaded.problem.isEmpty())
        return Fail(loaded.problem);
    return {};
}

} // namespace shoprank

using shoprank::api;

extern "C" {

// This pattern repeats below: a null pointer in the table means that loading failed, and the
// wrapper answers with an error code or a null handle. A new wrapper needs its pointer in Api and
// its lookup in load().
CURLcode curl_global_init(long flags) {
    return api().global_init ? api().global_init(flags) : CURLE_FAILED_INIT;
}

CURL *curl_easy_init(void) {
    return api().easy_init ? api().easy_init() : nullptr;
}

// The handle is tested first, so cleaning up a null handle does not load the library.
void curl_easy_cleanup(CURL *curl) {
    if (curl && api().easy_cleanup)
        api().easy_cleanup(curl);
}

CURLcode curl_easy_perform(CURL *curl) {
    return api().easy_perform ? api().easy_perform(curl) : CURLE_FAILED_INIT;
}

// The one argument after the option has the type the option's number says, as libcurl reads it itself:
// a long, an object pointer, a function pointer or a curl_off_t.
CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...) {
    if (!api().easy_setopt)
        return CURLE_FAILED_INIT;
    // A va_list cannot be handed to a variadic function, so the argument is read here and passed
    // on with the same type. Callers must pass the exact type, such as 1L and not 1 for a long
    // option, since reading another type is undefined.
    va_list arguments;
    va_start(arguments, option);
    CURLcode code;
    // Option numbers are grouped by type in steps of 10000. CURLOPT_TIMEOUT (13) takes the long
    // branch, CURLOPT_URL (10002) the pointer branch and CURLOPT_WRITEFUNCTION (20011) the
    // function branch. The tests must stay in rising order, as each one relies on those before it.
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        code = api().easy_setopt(curl, option, va_arg(arguments, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        code = api().easy_setopt(curl, option, va_arg(arguments, void *));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using Function = void (*)(void);
        code = api().easy_setopt(curl, option, va_arg(arguments, Function));
    } else if (option < CURLOPTTYPE_BLOB) {
        code = api().easy_setopt(curl, option, va_arg(arguments, curl_off_t));
    } else {
        // Blob options take a pointer to a struct curl_blob, so they are read like object
        // pointers.
        code = api().easy_setopt(curl, option, va_arg(arguments, void *));
    }
    va_end(arguments);
    return code;
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...) {
    if (!api().easy_getinfo)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    void *into = va_arg(arguments, void *);
    va_end(arguments);
    return api().easy_getinfo(curl, info, into);
}

const char *curl_easy_strerror(CURLcode code) {
    return api().easy_strerror ? api().easy_strerror(code) : "libcurl is not loaded";
}

CURLM *curl_multi_init(void) {
    return api().multi_init ? api().multi_init() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM *multi) {
    return api().multi_cleanup ? api().multi_cleanup(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM *multi, CURL *curl) {
    return api().multi_add_handle ? api().multi_add_handle(multi, curl) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM *multi, CURL *curl) {
    return api().multi_remove_handle ? api().multi_remove_handle(multi, curl) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM *multi, int *running) {
    return api().multi_perform ? api().multi_perform(multi, running) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM *multi_handle, struct curl_waitfd extra_fds[], unsigned int extra_nfds,
                          int timeout_ms, int *ret) {
    return api().multi_poll ? api().multi_poll(multi_handle, extra_fds, extra_nfds, timeout_ms, ret)
                            : CURLM_BAD_HANDLE;
}

// Made to be called from another thread while curl_multi_poll waits. No lock is needed here,
// because the table is not changed once it is loaded.
CURLMcode curl_multi_wakeup(CURLM *multi) {
    return api().multi_wakeup ? api().multi_wakeup(multi) : CURLM_BAD_HANDLE;
}

CURLMsg *curl_multi_info_read(CURLM *multi_handle, int *msgs_in_queue) {
    return api().multi_info_read ? api().multi_info_read(multi_handle, msgs_in_queue) : nullptr;
}

struct curl_slist *curl_slist_append(struct curl_slist *list, const char *data) {
    return api().slist_append ? api().slist_append(list, data) : nullptr;
}

// As with curl_easy_cleanup, an empty list returns before the library would be loaded.
void curl_slist_free_all(struct curl_slist *list) {
    if (list && api().slist_free_all)
        api().slist_free_all(list);
}

} // extern "C"
