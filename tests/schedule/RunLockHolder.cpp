// SPDX-License-Identifier: GPL-3.0-or-later
// Another check run, for the tests of the run lock:
//   run_lock_holder FOLDER   takes FOLDER's run lock, says "held", keeps it until stdin ends or it is killed

#include "schedule/RunLock.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2)
        return 2;
    shoprank::RunLock lock(args[1]);
    if (const shoprank::Done taken = lock.tryTake(); !taken) {
        std::fprintf(stderr, "%s\n", taken.reason().toLocal8Bit().constData());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    return 0;
}
