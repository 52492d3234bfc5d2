/*
 * Checks version reading end to end, from a file on disk to four dotted numbers, with
 * build-supplied executables and with files that carry no version.
 */
#include "AppVersion.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

using shoprank::FormatFileVersion;
using shoprank::ReadFileVersion;

namespace {

QString versionOf(const char *path) {
    return FormatFileVersion(ReadFileVersion(QString::fromLocal8Bit(path)));
}

TEST(AppVersionTest, TheProgramCarriesItsVersion) {
    EXPECT_EQ(versionOf(SHOPRANK_EXE), "1.1.0.0");
}

TEST(AppVersionTest, EachPartIsPrintedWholeWithoutLeadingZeros) {
    // 65535 is the largest value 16 bits can hold.
    EXPECT_EQ(versionOf(PROBE_WITH_VERSION), "10.200.3000.65535");
}

TEST(AppVersionTest, NoVersionReadsAsZeros) {
    EXPECT_EQ(versionOf(PROBE_WITHOUT_VERSION), "0.0.0.0");
    EXPECT_EQ(versionOf("/nonexistent/shoprank"), "0.0.0.0");

    QTemporaryFile notAnExecutable;
    ASSERT_TRUE(notAnExecutable.open());
    // The literal is split because E is a hex digit: "\x7fE" would be read as one escape.
    notAnExecutable.write("\x7f"
                          "ELF but nothing after it");
    // The file is read back by name, so the buffered bytes must reach the disk first.
    notAnExecutable.flush();
    EXPECT_EQ(FormatFileVersion(ReadFileVersion(notAnExecutable.fileName())), "0.0.0.0");
}

} // namespace
