// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Interrupts.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shoprank {

namespace {

int pipeEnds[2] = {-1, -1};
volatile std::sig_atomic_t pendingSignal = 0;

// Only what is safe in a signal handler: one write. A second signal before the first was handled ends
// the program, as a user pressing Ctrl-C twice expects.
void onSignal(int signal) {
    if (pendingSignal) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    pendingSignal = signal;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(pipeEnds[0], &byte, 1);
}

} // namespace

Interrupts::Interrupts(QObject *parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(pipeEnds[1], &byte, 1) != 1)
            return;
        m_received = static_cast<unsigned char>(byte);
        emit interrupted(m_received);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int Interrupts::pending() {
    return int(pendingSignal);
}

Interrupts::~Interrupts() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

} // namespace shoprank
