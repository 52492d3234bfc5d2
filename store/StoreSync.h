// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Copying this machine's searches and notes to the shared store.

#include "base/Result.h"
#include "store/StoreConnection.h"
#include <QString>

#include <functional>
#include <optional>

namespace shoprank {

class StoreSync {
public:
    explicit StoreSync(StoreConnection &connection) : m_c(connection) {}

    // Sends the notes made or removed here since the last time, by their id, then the searches that `shared`
    // lacks, oldest first, each with its rows, and marks them sent. A search still running (no end, begun
    // less than six hours ago) waits for the next time. Sending is idempotent: a note or a search sent twice
    // is stored once, and a later sending brings the shared copy up to date. `stop` is asked between two
    // searches; when it says so, the rest wait.
    struct Sent {
        int sent = 0;
        int left = 0; // still waiting
        // Why the rest wait, in the words of the store that failed: this one (localFailure) or the shared.
        std::optional<QString> problem;
        bool localFailure = false;
        bool stopped = false; // `stop` said so
        int notesSent = 0;    // notes made or removed here, sent before the searches
    };
    Sent sendUnsentTo(StoreConnection &shared, const std::function<bool()> &stop = {});
    // How many searches wait to be sent.
    Result<int> unsentCount();

private:
    // The notes part of sendUnsentTo; false when it failed (`result` says why).
    bool sendNotesTo(StoreConnection &shared, Sent &result);

    StoreConnection &m_c;
};

} // namespace shoprank
