// SPDX-License-Identifier: GPL-3.0-or-later
// Writing one of shoprank.conf's settings as the window and the command line do: every other line and
// comment stays as written, and what would not read back is refused with the file left alone.

#include "core/Settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace shoprank {
namespace {

struct SettingCase {
    const char *name;
    QByteArray before;
    QString key;
    QString value;
    QByteArray after; // the file afterwards; equal to `before` when refused
    bool refused;
};

class WriteSettingTest : public testing::TestWithParam<SettingCase> {};

TEST_P(WriteSettingTest, KeepsTheRestAndRefusesWhatWouldNotRead) {
    QTemporaryDir folder;
    const QString path = folder.filePath(u"shoprank.conf"_s);
    if (!GetParam().before.isNull()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().before);
    }
    const Done written = WriteSetting(path, GetParam().key, GetParam().value);
    EXPECT_EQ(written.ok(), !GetParam().refused) << written.reason().toStdString();
    if (GetParam().refused) {
        EXPECT_TRUE(written.reason().contains(path)) << written.reason().toStdString();
    }
    QFile file(path);
    EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteSettingTest,
    testing::Values(SettingCase{"NoFileYet", QByteArray(), u"pace_ms"_s, u"1500"_s, "pace_ms=1500\n", false},
                    SettingCase{"ReplacesAndKeepsComments", "# ours\npace_ms=200\nlanguage=en\n",
                                u"pace_ms"_s, u"900"_s, "# ours\npace_ms=900\nlanguage=en\n", false},
                    SettingCase{"TheLastOfTwoLinesIsTheOneRead", "pace_ms=200\npace_ms=300", u"pace_ms"_s,
                                u"400"_s, "pace_ms=200\npace_ms=400\n", false},
                    SettingCase{"EmptyRemoves", "language=en\npace_ms=300\n", u"pace_ms"_s, QString(),
                                "language=en\n", false},
                    SettingCase{"UnderTheFloor", "# ours\n", u"pace_ms"_s, u"50"_s, "# ours\n", true},
                    SettingCase{"NoLanguage", "pace_ms=300\n", u"language"_s, u"fr"_s, "pace_ms=300\n",
                                true}),
    [](const testing::TestParamInfo<SettingCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace shoprank
