// SPDX-License-Identifier: GPL-3.0-or-later
// Another program writing the same history file, for the tests of several writers:
//   history_writer hold FILE           takes FILE's lock, says "locked", holds it until killed or stdin ends
//   history_writer add FILE TAG        adds lines "TAG 1", "TAG 2", ..., one change each as the window
//                                      does, faster than any search, until a file FILE.stop appears;
//                                      then prints how many

#include "history/HistoryList.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args[1] == QStringLiteral("hold")) {
        QLockFile lock(args[2] + QStringLiteral(".lock"));
        if (!lock.lock())
            return 1;
        std::puts("locked");
        std::fflush(stdout);
        std::string ignored;
        while (std::getline(std::cin, ignored)) {
        }
        return 0;
    }
    if (args.size() >= 4 && args[1] == QStringLiteral("add")) {
        shoprank::HistoryList history(args[2]);
        (void)history.load();
        const QString stop = args[2] + QStringLiteral(".stop");
        int n = 0;
        while (!QFile::exists(stop)) {
            if (!history.add(args[3].toLatin1() + ' ' + QByteArray::number(++n)))
                return 1;
            // A search finds a few ranks a page, a page every 100 ms or more: a line every few
            // milliseconds is already far more than any program writes.
            QThread::msleep(5);
        }
        std::printf("%d\n", n);
        return 0;
    }
    return 2;
}
