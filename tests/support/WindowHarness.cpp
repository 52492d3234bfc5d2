// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/WindowHarness.h"

#include <QFile>

namespace shoprank::test {

// Reads the history as raw bytes; a file that cannot be opened gives an empty array.
QByteArray WindowHarness::historyFile() const {
    QFile file(historyPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace shoprank::test
