// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace shoprank {

// Ctrl-C (SIGINT) and SIGTERM, delivered as a signal of the event loop, so that a run can stop its search
// as Stop does and still print what it found. A second one of them ends the program at once.
class Interrupts : public QObject {
    Q_OBJECT
public:
    explicit Interrupts(QObject *parent = nullptr);
    ~Interrupts() override;

    // The signal that came, 0 when none did.
    int received() const { return m_received; }
    // The signal that came, also before the event loop has told of it: for work that runs no event loop
    // (sending to the shared store) and asks between two steps.
    static int pending();

signals:
    void interrupted(int signal);

private:
    QSocketNotifier *m_notifier = nullptr;
    int m_received = 0;
};

} // namespace shoprank
