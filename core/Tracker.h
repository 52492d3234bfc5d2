// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Keeping.h"
#include "core/ListRun.h"
#include "core/RunAlerts.h"

#include <memory>

namespace shoprank {

class StoreDoor;

// The tracking core a front end holds: one data folder and everything kept in it (Keeping), the one run of
// a list of checks with its alerts (ListRun), and the one door to the stores for every question about what
// was searched (StoreDoor). The window and the command line are front ends of one tracker each; they show
// what it reports and pass on what the person asks.
class Tracker : public Keeping {
    Q_OBJECT
public:
    explicit Tracker(DataFiles files, TrackerOptions options = {}, const RunAlertsOptions &alerts = {},
                     QObject *parent = nullptr);
    ~Tracker() override;

    // The program's list run: one, shown by whichever window looks at it, started by the seller, a
    // schedule or a command.
    ListRun &listRun();
    // Where every question about searches, notes, the overview and workbooks is answered.
    StoreDoor &stores();

private:
    RunAlertsOptions m_alertOptions;
    std::unique_ptr<ListRun> m_listRun;
    std::unique_ptr<StoreDoor> m_stores;
};

} // namespace shoprank
