// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "notify/AlertRules.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace shoprank {

// What each channel has been sent lately and what waits to be sent to it, in a small file per channel
// in a folder the caller gives (the data folder), so the window and scheduled runs share it. Each file
// is changed under a QLockFile and written whole: a temporary file renamed over it.
class Outbox {
public:
    explicit Outbox(QString folder);

    // Takes a place for one message to `channelId` in the rate window when one is free now or within
    // `maxWait` (then it waits for it). Gives the time it would have to wait when that is longer.
    Result<std::optional<std::chrono::milliseconds>> reserve(const QString &channelId, int perWindow,
                                                             std::chrono::milliseconds window,
                                                             std::chrono::milliseconds maxWait);

    // The digest kept for the channel after a send that failed, if any.
    Result<std::optional<Digest>> held(const QString &channelId) const;
    // Keeps `digest` for the channel together with anything kept already (the newer item of a check wins).
    Done hold(const QString &channelId, const Digest &digest);
    // Forgets the kept items that have now been sent; items kept meanwhile by another process stay.
    Done release(const QString &channelId, const Digest &sent);

    // Forgets the kept items `hears` says no to: a channel's routing changed, and they are for another
    // client.
    Done keepOnly(const QString &channelId, const std::function<bool(const DigestItem &)> &hears);
    // Forgets everything of a channel that is no more: what was kept for it would never be sent.
    Done forget(const QString &channelId);

    QString stateFile(const QString &channelId) const;

private:
    QString m_folder;
};

} // namespace shoprank
