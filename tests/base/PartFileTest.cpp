// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PartFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace shoprank {
namespace {

using namespace Qt::StringLiterals;

// Checks how a part file stands in for its target until it is committed, which paths may be
// targets, and what becomes of parts when their writer dies. The first tests work within this
// process. The last one runs a separate writer program, because only another process can be ended
// by a signal, and takes the part's path from the writer's output.
QStringList partsIn(const QTemporaryDir &folder) {
    // Part names start with a dot, so without QDir::Hidden the list would be empty even when a
    // part was left behind.
    return QDir(folder.path()).entryList({u".*.part"_s}, QDir::Files | QDir::Hidden);
}

void write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PartFile, TakesTheTargetsPlaceWholeOrLeavesItAsItWas) {
    QTemporaryDir folder;
    const QString target = folder.filePath(u"报告.xlsx"_s);
    write(target, "old");
    {
        // Never committed: the part is dropped as this scope ends, before the target is read
        // again.
        auto part = PartFile::Create(target);
        ASSERT_TRUE(part) << part.reason().toStdString();
        write((*part)->path(), "abandoned");
    }
    EXPECT_EQ(read(target), "old");
    EXPECT_TRUE(partsIn(folder).isEmpty());
    auto part = PartFile::Create(target);
    ASSERT_TRUE(part);
    EXPECT_TRUE(QFileInfo((*part)->path()).fileName().startsWith(u".报告.xlsx."_s));
    write((*part)->path(), "new");
    ASSERT_TRUE((*part)->commit());
    EXPECT_EQ(read(target), "new");
    EXPECT_TRUE(partsIn(folder).isEmpty());
}

TEST(PartFile, OnlyAPlainFileIsATarget) {
    QTemporaryDir folder;
    const QString real = folder.filePath(u"real.xlsx"_s);
    // real.xlsx is never created, so both links dangle: a target need not exist yet.
    ASSERT_TRUE(QFile::link(real, folder.filePath(u"link.xlsx"_s)));
    ASSERT_TRUE(QFile::link(folder.filePath(u"link.xlsx"_s), folder.filePath(u"link2.xlsx"_s)));
    EXPECT_EQ(RegularFileTarget(folder.filePath(u"link2.xlsx"_s)).value(), real) << "followed to its end";
    EXPECT_EQ(RegularFileTarget(real).value(), real);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(u"pipe"_s)).constData(), 0600), 0);
    for (const QString &path : {u"/dev/null"_s, folder.filePath(u"pipe"_s), folder.path()}) {
        const auto refused = RegularFileTarget(path);
        ASSERT_FALSE(refused.ok()) << path.toStdString();
        EXPECT_TRUE(refused.reason().contains(u"no plain file"_s)) << refused.reason().toStdString();
    }
}

// A writer ended by SIGTERM removes its part and still ends as SIGTERM ends it; one killed outright leaves
// it, and the next writer of that name removes it, while a part still being written is left alone.
TEST(PartFile, NoPartOutlivesItsWriter) {
    QTemporaryDir folder;
    const QString target = folder.filePath(u"r.xlsx"_s);
    const auto writer = [&](QProcess &process) {
        process.start(QStringLiteral(PART_FILE_WRITER), {target});
        // The writer prints the path only after making its part, so once a line arrives the part
        // exists and a signal cannot come too early.
        EXPECT_TRUE(process.waitForReadyRead(10000)) << process.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    };
    {
        QProcess process;
        const QString part = writer(process);
        ASSERT_TRUE(QFile::exists(part));
        ::kill(pid_t(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(10000));
        // QProcess reports CrashExit for a process ended by a signal; a handler that simply called
        // exit() would give NormalExit here.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << "ended by the signal";
        EXPECT_FALSE(QFile::exists(part));
    }
    QProcess killed;
    const QString left = writer(killed);
    ::kill(pid_t(killed.processId()), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(left));
    QProcess busy;
    const QString writing = writer(busy);
    EXPECT_FALSE(QFile::exists(left)) << "the next writer swept it";
    // This process now asks for a part of the same target while busy still runs, so a sweep that
    // went by name alone would delete the part in use.
    auto part = PartFile::Create(target);
    ASSERT_TRUE(part);
    EXPECT_TRUE(QFile::exists(writing)) << "another writer's part is its own";
    busy.kill();
    busy.waitForFinished(10000);
}

} // namespace
} // namespace shoprank
