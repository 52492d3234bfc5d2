// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using shoprank::DataFolderFor;

using namespace Qt::StringLiterals;

namespace {

enum class Where { ProgramFolder, UserFolder };

struct FolderCase {
    const char *name;
    QString programFolder; // "{tmp}" stands for a fresh temporary folder
    bool create;           // make the program folder before asking
    Where expected;
};

class DataFolderTest : public testing::TestWithParam<FolderCase> {
protected:
    QTemporaryDir tmp;
    QString userFolder() const { return tmp.filePath(u"data/ShopRank"_s); }

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QCoreApplication::setApplicationName(u"ShopRank"_s);
        // QStandardPaths reads the variable at every call.
        qputenv("XDG_DATA_HOME", tmp.filePath(u"data"_s).toLocal8Bit());
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
};

TEST_P(DataFolderTest, BesideTheProgramWhenAFileCanBeMadeThereElseTheUsersFolder) {
    const FolderCase &c = GetParam();
    QString programFolder = c.programFolder;
    programFolder.replace(u"{tmp}"_s, tmp.path());
    if (c.create) {
        ASSERT_TRUE(QDir().mkpath(programFolder));
    }

    const QString folder = DataFolderFor(programFolder);

    if (c.expected == Where::ProgramFolder) {
        EXPECT_EQ(folder, programFolder);
        EXPECT_FALSE(QDir(userFolder()).exists()) << "made a folder it does not use";
        // The trial file is gone.
        EXPECT_TRUE(QDir(programFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    } else {
        EXPECT_EQ(folder, userFolder());
        EXPECT_TRUE(QDir(userFolder()).exists());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderTest,
    testing::Values(FolderCase{"WritableFolder", u"{tmp}/portable"_s, true, Where::ProgramFolder},
                    FolderCase{"MissingFolder", u"{tmp}/gone"_s, false, Where::UserFolder},
                    // Nobody, not even root, can make a file there.
                    FolderCase{"FolderOfTheKernel", u"/proc"_s, false, Where::UserFolder},
                    // Root could write there, but the system's folders are not the program's.
                    FolderCase{"SystemFolder", u"/usr/bin"_s, false, Where::UserFolder},
                    FolderCase{"NoFolder", QString(), false, Where::UserFolder}),
    [](const testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.name); });

} // namespace
