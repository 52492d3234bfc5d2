#pragma once

// The seller's signed-in session with the marketplace: the cookies they give (a Cookie header or a
// cookies.txt), kept like the robots' secrets — the desktop's keyring, else the data folder's secrets file
// (0600) — and never written anywhere else, logged or shown. Beside it, in the clear, only when a page last
// accepted it.

#include "base/Result.h"
#include "notify/SecretStore.h"
#include "scrape/PageLayout.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace shoprank {

struct SessionState {
    bool set = false;
    QString where;                     // where it is kept (or would be), in words
    std::optional<QDateTime> accepted; // when a search page last came back to it
    QString problem;                   // why it could not be read, when it could not
};

class Session {
public:
    Session(QString dataFolder, SecretStore secrets);

    // Checks the cookies against the layout (`host`: the host searched when it is not the layout's) and
    // keeps them as given; the reason when they are no cookies.
    Done set(const QByteArray &input, const PageLayout &layout, std::string_view host = {});
    Done clear();
    SessionState state() const;
    // The cookies as lines for the fetcher; none when no session is set or it cannot be read.
    std::vector<std::string> cookieLines(const PageLayout &layout, std::string_view host = {}) const;
    // A result page came back with the session: noted with the time.
    void accepted();
    // The cookies after a run, with what the marketplace set on the way (cookies.txt lines): kept for the
    // next run when a session is set.
    void update(const std::vector<std::string> &lines);
    // A note to show once, when the keyring could not keep the session and the file did.
    QString takeFallbackNote() { return m_secrets.takeFallbackNote(); }

private:
    QString stateFile() const;

    QString m_folder;
    SecretStore m_secrets;
};

} // namespace shoprank
