// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Tracker.h"

#include "core/StoreDoor.h"

namespace shoprank {

// Each part is built on first request and kept, so later calls return the same object.
Tracker::Tracker(DataFiles files, TrackerOptions options, const RunAlertsOptions &alerts, QObject *parent)
    : Keeping(std::move(files), std::move(options), parent), m_alertOptions(alerts) {}

// Defined here because deleting m_stores needs StoreDoor complete, and the header only
// forward-declares it.
Tracker::~Tracker() = default;

ListRun &Tracker::listRun() {
    if (!m_listRun)
        m_listRun = std::make_unique<ListRun>(*this, m_alertOptions);
    return *m_listRun;
}

StoreDoor &Tracker::stores() {
    if (!m_stores)
        m_stores = std::make_unique<StoreDoor>(*this);
    return *m_stores;
}

} // namespace shoprank
