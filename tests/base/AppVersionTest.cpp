// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/AppVersion.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

using shoprank::FormatFileVersion;
using shoprank::ReadFileVersion;

using namespace Qt::StringLiterals;

namespace {

// Reads the version out of files on disk and checks its four-part text, with a missing path and a
// file that is no executable both giving zeros.
QString versionOf(const char *path) {
    return FormatFileVersion(ReadFileVersion(QString::fromLocal8Bit(path)));
}

TEST(AppVersionTest, TheProgramCarriesItsVersion) {
    EXPECT_EQ(versionOf(SHOPRANK_EXE), u"1.1.0.0"_s);
}

TEST(AppVersionTest, EachPartIsPrintedWholeWithoutLeadingZeros) {
    EXPECT_EQ(versionOf(PROBE_WITH_VERSION), u"10.200.3000.65535"_s);
}

TEST(AppVersionTest, NoVersionReadsAsZeros) {
    EXPECT_EQ(versionOf(PROBE_WITHOUT_VERSION), u"0.0.0.0"_s);
    EXPECT_EQ(versionOf("/nonexistent/shoprank"), u"0.0.0.0"_s);

    QTemporaryFile notAnExecutable;
    ASSERT_TRUE(notAnExecutable.open());
    // Two literals, since a hex escape takes in every hex digit after it: joined, the E would
    // become part of \x7f.
    notAnExecutable.write("\x7f"
                          "ELF but nothing after it");
    notAnExecutable.flush();
    EXPECT_EQ(FormatFileVersion(ReadFileVersion(notAnExecutable.fileName())), u"0.0.0.0"_s);
}

} // namespace
