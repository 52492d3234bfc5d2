// SPDX-License-Identifier: GPL-3.0-or-later
// A writer of a part file, for the tests of PartFile:
//   part_file_writer TARGET   makes the part file of TARGET, prints its path, and writes on until killed

#include "base/PartFile.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2)
        return 2;
    auto part = shoprank::PartFile::Create(args[1]);
    if (!part) {
        std::fprintf(stderr, "%s\n", part.reason().toLocal8Bit().constData());
        return 1;
    }
    std::printf("%s\n", (*part)->path().toLocal8Bit().constData());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
