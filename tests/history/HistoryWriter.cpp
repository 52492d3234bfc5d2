// Another program writing the same history file, for the tests of several writers:
//   history_writer hold FILE           takes FILE's lock, says "locked", holds it until killed or stdin ends
//   history_writer add FILE COUNT TAG  adds COUNT lines "TAG n", one change each, as the window does

#include "history/HistoryList.h"

#include <QCoreApplication>
#include <QLockFile>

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
    if (args.size() >= 5 && args[1] == QStringLiteral("add")) {
        shoprank::HistoryList history(args[2]);
        history.load();
        const int count = args[3].toInt();
        for (int n = 1; n <= count; ++n)
            if (history.add(args[4].toLatin1() + ' ' + QByteArray::number(n)))
                return 1;
        return 0;
    }
    return 2;
}
