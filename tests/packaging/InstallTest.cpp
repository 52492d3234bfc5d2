// SPDX-License-Identifier: GPL-3.0-or-later
// The installation and the Debian package, checked with the tools Debian checks them with, and the
// packaged shoprank-cli run from a read-only unpacked copy against the loopback marketplace.

#include "history/HistoryLines.h"
#include "tests/packaging/RunProgram.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace shoprank::test;

using namespace Qt::StringLiterals;

namespace {

// Checks what users receive: a plain installation made with CMake and a Debian package made with
// CPack. The InstallTest fixture installs the build into a temporary prefix before each of its
// tests, which then compare the files, modes, icon sizes and versions or run outside checkers over
// them. The package test builds its own .deb, inspects it, unpacks it read-only and runs the
// programs from there. ShippedFiles is the one list both halves compare against, so a newly
// installed file has to be added to it.
const QString kId = QStringLiteral(SHOPRANK_APP_ID);
const QString kVersion = QStringLiteral(SHOPRANK_VERSION);
// Drives both the expected file list and the check of the PNG headers, so a size added here needs
// an installed icon of exactly that size.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Every file the installation holds, below the prefix, sorted.
QStringList ShippedFiles() {
    QStringList files{u"bin/shoprank"_s,
                      u"bin/shoprank-cli"_s,
                      u"share/applications/"_s + kId + u".desktop"_s,
                      u"share/metainfo/"_s + kId + u".metainfo.xml"_s,
                      u"share/icons/hicolor/scalable/apps/"_s + kId + u".svg"_s,
                      u"share/man/man1/shoprank.1.gz"_s,
                      u"share/man/man1/shoprank-cli.1.gz"_s,
                      u"share/doc/shoprank/copyright"_s,
                      u"share/doc/shoprank/changelog.gz"_s};
    // The first arg fills both places marked %1 and the second fills %2: size 16 gives
    // share/icons/hicolor/16x16/apps/, then the id and ".png".
    for (const int size : kIconSizes)
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kId);
    // The installed files are sorted the same way before the comparison, which depends on order.
    files.sort();
    return files;
}

// The folder alone decides: everything below bin/ must be executable, and everything else must not
// be.
bool IsProgram(const QString &file) {
    return file.startsWith(u"bin/"_s);
}

// With -dc gzip writes the text to standard output and leaves the file in place. A failed run is
// recorded without stopping the test, and the caller goes on with whatever was written.
QByteArray Gunzip(const QString &file) {
    const ProgramRun run = RunProgram(u"gzip"_s, {u"-dc"_s, file});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return run.out;
}

// Installs the build into a fresh prefix.
class InstallTest : public testing::Test {
protected:
    // googletest builds a new fixture object for each test, so each one gets its own folder, which
    // is removed together with the object.
    QTemporaryDir prefix;
    void SetUp() override {
        const ProgramRun run =
            RunProgram(QStringLiteral(SHOPRANK_CMAKE),
                       {u"--install"_s, QStringLiteral(SHOPRANK_BUILD_DIR), u"--prefix"_s, prefix.path()});
        // A fatal failure in SetUp makes googletest skip the test body, so no test looks into a
        // half-filled prefix.
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
    }
    QString path(const QString &file) const { return prefix.filePath(file); }
};

TEST_F(InstallTest, HoldsEveryFileAndNothingElse) {
    QStringList installed;
    // Hidden files are listed too, so a stray dot file also counts as something else. Folders
    // themselves are not listed.
    for (QDirIterator it(prefix.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        installed << QDir(prefix.path()).relativeFilePath(it.next());
    installed.sort();
    EXPECT_EQ(installed, ShippedFiles());

    for (const QString &file : ShippedFiles()) {
        const QFileInfo info(path(file));
        // The bit for other users is the one tested, because an installed program has to run for
        // more than its owner.
        EXPECT_EQ(info.permissions() & QFile::ExeOther,
                  IsProgram(file) ? QFile::ExeOther : QFile::Permissions())
            << file.toStdString();
        EXPECT_TRUE(info.permissions() & QFile::ReadOther) << file.toStdString();
    }
    // Each PNG is as large as its folder says: its header holds width and height, big-endian.
    for (const int size : kIconSizes) {
        QFile png(path(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kId)));
        ASSERT_TRUE(png.open(QIODevice::ReadOnly));
        // A PNG starts with 8 bytes of signature, then 4 of chunk length and 4 of chunk type.
        // Width therefore starts at byte 16 and height at byte 20, and 24 bytes reach to the end
        // of both.
        const QByteArray head = png.read(24);
        ASSERT_EQ(head.size(), 24);
        EXPECT_TRUE(head.startsWith("\x89PNG"));
        const auto word = [&](int at) { return qFromBigEndian<quint32>(head.constData() + at); };
        EXPECT_EQ(word(16), quint32(size));
        EXPECT_EQ(word(20), quint32(size));
    }
}

TEST_F(InstallTest, VersionsAgree) {
    QFile metainfo(path(u"share/metainfo/"_s + kId + u".metainfo.xml"_s));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    // match() stops at the first release element, so the newest release must stand first in the
    // file. Without a match captured(1) is empty and the comparison fails.
    const auto release =
        QRegularExpression(u"<release version=\"([^\"]+)\""_s).match(QString::fromUtf8(metainfo.readAll()));
    EXPECT_EQ(release.captured(1), kVersion) << "the newest release of the AppStream data";
    const QString changelog = QString::fromUtf8(Gunzip(path(u"share/doc/shoprank/changelog.gz"_s)));
    // The closing parenthesis belongs to the prefix, so a longer version that merely begins with
    // kVersion does not pass.
    EXPECT_TRUE(changelog.startsWith(u"shoprank ("_s + kVersion + u") "_s)) << changelog.toStdString();
}

// One outside checker and how its answer is judged: it must exit with 0 and also print no line
// that matches the problem pattern.
struct CheckCase {
    const char *name;
    QString program;
    QStringList arguments;   // "{}" stands for the prefix
    bool outputIsTheProduct; // only standard error is read for problems
    QString problem;         // a line of the output matching this is a finding
};

// InstallTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base. Every case gets an installation of its own
// through the inherited SetUp.
class InstalledFilesPassTheirCheckers : public InstallTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(InstalledFilesPassTheirCheckers, WithoutAFinding) {
    const CheckCase &c = GetParam();
    QStringList arguments = c.arguments;
    // Works on the copy, since the parameter is const. The prefix is known only once the fixture
    // exists, which is why the table holds a placeholder.
    arguments.replaceInStrings(u"{}"_s, prefix.path());
    // As lintian runs man.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    // man takes its choice of preprocessors from this variable, so a value inherited from the
    // caller could change the result.
    environment.insert(u"MANROFFSEQ"_s, QString());
    environment.insert(u"MANWIDTH"_s, u"80"_s);

    const ProgramRun run = RunProgram(c.program, arguments, environment);
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    // man writes the formatted page to standard output, and with the pattern ".+" any text there
    // would count as a finding. For the other checkers both streams are read.
    const QString said = QString::fromUtf8(c.outputIsTheProduct ? run.err : run.out + run.err);
    // With this option ^ matches at the start of every line. Without it "^[EW]:" would see an
    // error on the first line only.
    const QRegularExpression problem(c.problem, QRegularExpression::MultilineOption);
    EXPECT_FALSE(problem.match(said).hasMatch()) << said.toStdString();
}

// The manual cases pass -l so that man takes the argument as a file path instead of searching the
// installed pages.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstalledFilesPassTheirCheckers,
    testing::Values(CheckCase{"DesktopEntry",
                              u"desktop-file-validate"_s,
                              {u"{}/share/applications/"_s + kId + u".desktop"_s},
                              false,
                              u".+"_s},
                    // Infos stay: the validator does not know the .example top-level domain.
                    CheckCase{
                        "AppStream",
                        u"appstreamcli"_s,
                        {u"validate"_s, u"--no-net"_s, u"{}/share/metainfo/"_s + kId + u".metainfo.xml"_s},
                        false,
                        u"^[EW]:"_s},
                    CheckCase{"WindowManual",
                              u"man"_s,
                              {u"--warnings"_s, u"-E"_s, u"UTF-8"_s, u"-l"_s, u"-Tutf8"_s, u"-Z"_s,
                               u"{}/share/man/man1/shoprank.1.gz"_s},
                              true,
                              u".+"_s},
                    CheckCase{"CliManual",
                              u"man"_s,
                              {u"--warnings"_s, u"-E"_s, u"UTF-8"_s, u"-l"_s, u"-Tutf8"_s, u"-Z"_s,
                               u"{}/share/man/man1/shoprank-cli.1.gz"_s},
                              true,
                              u".+"_s}),
    [](const testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

// Makes a tree writable again when the test ends, so that it can be removed.
struct WritableAgain {
    QString root;
    // The status is not looked at: if unpacking never created the tree, chmod fails and there is
    // nothing to restore.
    ~WritableAgain() { RunProgram(u"chmod"_s, {u"-R"_s, u"u+w"_s, root}); }
};

QString DpkgArchitecture() {
    // The output ends in a newline, which would otherwise end up in the package's file name.
    return QString::fromUtf8(RunProgram(u"dpkg"_s, {u"--print-architecture"_s}).out).trimmed();
}

// Goes from the outside in: build the package, read its listing and control fields, unpack it,
// then run its programs. Each ASSERT guards what the later steps rely on.
TEST(DebianPackageTest, HoldsTheInstallationAndItsCliKeepsHistoryInTheUsersFolder) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // Root writes through permission bits: the packaged program then runs as nobody, who must reach
    // the unpacked copy and own the data folder.
    const bool root = ::geteuid() == 0;
    // QTemporaryDir creates its folder for the owner alone. Mode 0755 lets another user pass
    // through it to the unpacked programs.
    ASSERT_TRUE(QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                       QFile::ExeOther));

    const ProgramRun cpack =
        RunProgram(QStringLiteral(SHOPRANK_CPACK),
                   {u"--config"_s, QStringLiteral(SHOPRANK_BUILD_DIR "/CPackConfig.cmake"), u"-B"_s,
                    work.filePath(u"out"_s)});
    ASSERT_EQ(cpack.status, 0) << cpack.out.toStdString() << cpack.err.toStdString();
    const QString deb = work.filePath(u"out/shoprank_%1_%2.deb"_s.arg(kVersion, DpkgArchitecture()));
    ASSERT_TRUE(QFileInfo::exists(deb)) << cpack.out.toStdString();

    // Contents: every installed file below /usr, owned by root, programs executable and the rest not.
    const QString listing = QString::fromUtf8(RunProgram(u"dpkg-deb"_s, {u"-c"_s, deb}).out);
    for (const QString &file : ShippedFiles()) {
        const QString mode = IsProgram(file) ? u"-rwxr-xr-x"_s : u"-rw-r--r--"_s;
        // The ".*" spans size, date and time. The "$" matters because bin/shoprank is also the
        // beginning of bin/shoprank-cli, whose line would otherwise satisfy the pattern. Escaping
        // keeps the dots and plus signs of file names literal.
        const QRegularExpression line(u"^"_s + QRegularExpression::escape(mode + u" root/root "_s) +
                                          u".* \\./usr/"_s + QRegularExpression::escape(file) + u"$"_s,
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(listing).hasMatch()) << file.toStdString() << "\n" << listing.toStdString();
    }
    // The negative lookahead matches a folder line, which starts with "d", only when anything but
    // rwxr-xr-x root/root follows. A single such folder fails the check.
    EXPECT_FALSE(QRegularExpression(u"^d(?!rwxr-xr-x root/root)"_s, QRegularExpression::MultilineOption)
                     .match(listing)
                     .hasMatch())
        << listing.toStdString();

    // Asked for one field, dpkg-deb -f prints the value without the field's name, so the trimmed
    // output can be compared directly.
    const auto field = [&](const QString &name) {
        return QString::fromUtf8(RunProgram(u"dpkg-deb"_s, {u"-f"_s, deb, name}).out).trimmed();
    };
    EXPECT_EQ(field(u"Package"_s), u"shoprank"_s);
    EXPECT_EQ(field(u"Version"_s), kVersion);
    // Read off the programs by dpkg-shlibdeps, with the lowest versions that serve, and what the programs
    // load themselves: libcurl at the first page, Qt's database drivers.
    for (const QString &library : {u"libc6 (>="_s, u"libqt6core6 (>="_s, u"libqt6widgets6 (>="_s,
                                   u"libcurl4 (>="_s, u"libqt6sql6-sqlite"_s, u"libqt6sql6-psql"_s})
        EXPECT_TRUE(field(u"Depends"_s).contains(library)) << field(u"Depends"_s).toStdString();
    EXPECT_EQ(field(u"Recommends"_s),
              u"fonts-wqy-zenhei | fonts-noto-cjk, xdg-utils, qt6-translations-l10n, chromium"_s);

    // Unpacked read-only, as a system puts it: the program may not write beside itself.
    const QString tree = work.filePath(u"tree"_s);
    // Declared after work and so destroyed before it: the tree is writable again by the time
    // QTemporaryDir removes it, also when an ASSERT below leaves early.
    const WritableAgain restore{tree};
    ASSERT_EQ(RunProgram(u"dpkg-deb"_s, {u"-x"_s, deb, tree}).status, 0);
    ASSERT_EQ(RunProgram(u"chmod"_s, {u"-R"_s, u"a-w"_s, tree}).status, 0);
    const QString dataHome = work.filePath(u"data"_s);
    ASSERT_TRUE(QDir().mkpath(dataHome));
    if (root) {
        // 65534 is the user nobody and the group nogroup on Debian, the same numbers that setpriv
        // switches to below.
        ASSERT_EQ(::chown(QFile::encodeName(dataHome).constData(), 65534, 65534), 0);
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    environment.insert(u"XDG_DATA_HOME"_s, dataHome);
    // Runs a program from the unpacked tree. As root it goes through setpriv, which drops user,
    // group and supplementary groups first, as otherwise root would write straight through the
    // read-only modes. The "--" ends setpriv's own options.
    const auto packaged = [&](const QString &program, const QStringList &arguments) {
        const QString path = tree + u"/usr/bin/"_s + program;
        if (!root)
            return RunProgram(path, arguments, environment);
        return RunProgram(
            u"setpriv"_s,
            QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, u"--"_s, path} +
                arguments,
            environment);
    };

    // Stripping kept the version section.
    EXPECT_EQ(packaged(u"shoprank"_s, {u"--version"_s}).out, "shoprank " + kVersion.toUtf8() + "\n");
    EXPECT_EQ(packaged(u"shoprank-cli"_s, {u"--version"_s}).out, "shoprank-cli " + kVersion.toUtf8() + "\n");

    const QString seller = QStringLiteral("小店A");
    // Ranks 7 and 52 lie on different result pages, so both expected history lines appear only if
    // the program also reads the second page.
    FakeMarketplace server{ServePages(SearchPages(2, {{7, seller}, {52, seller}}))};
    const ProgramRun search = packaged(u"shoprank-cli"_s, {u"--host"_s, QString::fromStdString(server.host()),
                                                           u"--seller"_s, seller, QStringLiteral("丁字裤")});
    EXPECT_EQ(search.status, 0) << search.err.toStdString();
    QFile history(dataHome + u"/ShopRank/history.txt"_s);
    ASSERT_TRUE(history.open(QIODevice::ReadOnly)) << search.err.toStdString();
    const auto lines = shoprank::SplitHistoryLines(history.readAll().toStdString());
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 tests for a prefix without searching further. Comparison stops at
    // "Time:" because what follows differs from run to run.
    EXPECT_EQ(lines[0].rfind(Gbk(QStringLiteral("小店A-普通搜索\"丁字裤\"的排名是[7] 第 1 页|Time:")), 0),
              0u);
    EXPECT_NE(lines[1].find(Gbk(QStringLiteral("[52] 第 2 页"))), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(tree + u"/usr/bin/history.txt"_s));
}

} // namespace
