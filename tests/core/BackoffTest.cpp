// SPDX-License-Identifier: GPL-3.0-or-later
// How long scheduled runs wait after a block: what backoff.txt says, but never past six hours from now.

#include "core/Backoff.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shoprank;
using namespace Qt::StringLiterals;

namespace {

TEST(BackoffTest, NeverWaitsPastSixHoursFromNowWhateverTheFileSays) {
    const QDateTime now(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC);
    struct Case {
        QByteArray until;
        std::optional<QDateTime> waits;
    };
    const Case cases[] = {
        {"9999-12-31T23:59:59", now.addSecs(6 * 3600)},  // the end of time
        {"2027-06-01T00:00:00Z", now.addSecs(6 * 3600)}, // a clock set wrong
        {"2026-12-14T08:30:00Z", now.addSecs(30 * 60)},  // as written by a block
        {"2026-12-14T07:59:00Z", std::nullopt},          // over
        {"yesterday", std::nullopt},                     // no date
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.until.toStdString());
        QTemporaryDir folder;
        QFile file(folder.filePath(u"backoff.txt"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("until=" + c.until + "\nlevel=3\n");
        file.close();
        const std::optional<QDateTime> until = BackoffUntil(folder.path(), now);
        EXPECT_EQ(until.has_value(), c.waits.has_value());
        if (until && c.waits) {
            EXPECT_EQ(until->toUTC(), c.waits->toUTC());
        }
    }
}

} // namespace
