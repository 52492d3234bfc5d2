// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The seller's signed-in session with the marketplace: the cookies they give (a Cookie header or a
// cookies.txt), kept like the robots' secrets — the desktop's keyring, else the data folder's secrets file
// (0600) — and never written anywhere else, logged or shown. Only the marketplace's cookies are kept, bound
// to the host they were given for, and they go with a search to that host only, over HTTPS only. Beside it,
// in the clear, only when a page last accepted it.

#include "base/Result.h"
#include "notify/SecretStore.h"
#include "scrape/PageLayout.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace shoprank {

struct SessionState {
    bool set = false;
    QString where;                     // where it is kept (or would be), in words
    std::optional<QDateTime> accepted; // when a search page last came back to it
    QString problem;                   // why it could not be read, when it could not
    QString unsent; // why the searches of the layout in use go without it; empty: they don't
};

class Session {
public:
    Session(QString dataFolder, SecretStore secrets);

    // Keeps the marketplace's cookies of what was pasted, for the layout's search host (`host`: the host
    // searched when it is not the layout's); the reason when it holds none. The notes say what was left out
    // and whether the layout's searches will carry it.
    Result<QStringList> set(const QByteArray &input, const PageLayout &layout, std::string_view host = {});
    Done clear();
    SessionState state(const PageLayout &layout, std::string_view host = {}) const;
    // The cookies as lines for the fetcher: none when no session is set, it cannot be read, it is for
    // another host or the layout searches over plain HTTP.
    std::vector<std::string> cookieLines(const PageLayout &layout, std::string_view host = {}) const;
    // A result page came back with the session: noted with the time.
    void accepted();
    // The cookies after a run, with what the marketplace set on the way (cookies.txt lines): the host's
    // usable ones kept for the next run when a session is set. A note when some could not be kept.
    QString update(const std::vector<std::string> &lines, const PageLayout &layout,
                   std::string_view host = {});
    // A note to show once, when the keyring could not keep the session and the file did.
    QString takeFallbackNote() { return m_secrets.takeFallbackNote(); }

    // The kept lines; a session kept before it was bound to a host is the built-in marketplace's.
    std::optional<std::vector<std::string>> kept() const;
    // Of kept lines, those that may go with the searches of `layout` (to `host`, empty: the layout's): the
    // host's own, over HTTPS or to this machine only.
    static std::vector<std::string> LinesFor(const std::vector<std::string> &kept, const PageLayout &layout,
                                             std::string_view host);

private:
    QString stateFile() const;
    Done keep(const std::vector<std::string> &lines);

    QString m_folder;
    SecretStore m_secrets;
};

} // namespace shoprank
