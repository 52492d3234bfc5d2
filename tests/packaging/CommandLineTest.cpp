// SPDX-License-Identifier: GPL-3.0-or-later
// --version and --help of both programs, run as they are built.

#include "tests/packaging/RunProgram.h"

#include <gtest/gtest.h>

using shoprank::test::ProgramRun;
using shoprank::test::RunProgram;

using namespace Qt::StringLiterals;

namespace {

// Runs the two shoprank programs as child processes and checks the exit status, standard output
// and standard error of command lines that are answered without opening a window. Each row of the
// table at the end gives a program, its arguments, the display setting and the expected answer.
// The single test body builds the environment, starts the program through RunProgram and compares.
// Offscreen selects Qt's offscreen platform, while None leaves the child without a display
// variable.
enum class Screen { Offscreen, None };

struct OptionCase {
    const char *name;
    const char *program;
    QStringList arguments;
    Screen screen;
    int status;
    QByteArray outStart; // what standard output begins with
    QString errHolds;    // what standard error holds; empty: nothing at all
};

class CommandLineTest : public testing::TestWithParam<OptionCase> {};

TEST_P(CommandLineTest, AnswersWithoutOpeningAWindow) {
    const OptionCase &c = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child would inherit these from the session running the tests. With one left in place, a
    // None case could still reach a display and would prove nothing.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    if (c.screen == Screen::Offscreen)
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);

    // A window left open would not end by itself: the run would time out.
    const ProgramRun run = RunProgram(QString::fromLocal8Bit(c.program), c.arguments, environment, 30000);

    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(c.outStart)) << run.out.toStdString();
    // An expected start that ends in a newline stands for the whole output, so the version cases
    // are compared exactly. "usage: shoprank " has no newline and is checked as a prefix only.
    if (c.outStart.endsWith('\n')) {
        EXPECT_EQ(run.out, c.outStart) << "more than one line";
    }
    // Qt may warn about the environment (no runtime folder); only our own line counts.
    const QString err = QString::fromLocal8Bit(run.err);
    if (c.errHolds.isEmpty()) {
        // The search is case-sensitive and covers all of standard error, so a Qt warning passes as
        // long as it does not contain this word.
        EXPECT_FALSE(err.contains(u"shoprank"_s)) << run.err.toStdString();
    } else {
        EXPECT_TRUE(err.contains(c.errHolds)) << run.err.toStdString();
    }
}

// The literals are joined at compile time, so SHOPRANK_VERSION has to be a string literal. The
// closing newline is what turns on the exact comparison.
const QByteArray kWindowVersion = "shoprank " SHOPRANK_VERSION "\n";
const QByteArray kCliVersion = "shoprank-cli " SHOPRANK_VERSION "\n";

// The lambda turns each row's name into the test's suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(
        OptionCase{"WindowVersion", SHOPRANK_EXE, {u"--version"_s}, Screen::Offscreen, 0, kWindowVersion, {}},
        OptionCase{"WindowVersionWithoutDisplay",
                   SHOPRANK_EXE,
                   {u"--version"_s},
                   Screen::None,
                   0,
                   kWindowVersion,
                   {}},
        OptionCase{"WindowHelp", SHOPRANK_EXE, {u"--help"_s}, Screen::Offscreen, 0, "usage: shoprank ", {}},
        OptionCase{"WindowShortHelpWithoutDisplay",
                   SHOPRANK_EXE,
                   {u"-h"_s},
                   Screen::None,
                   0,
                   "usage: shoprank ",
                   {}},
        OptionCase{"WindowUnknownOption",
                   SHOPRANK_EXE,
                   {u"--colour"_s},
                   Screen::Offscreen,
                   2,
                   "",
                   u"shoprank: unknown option --colour; try --help"_s},
        OptionCase{"WindowStrayArgument",
                   SHOPRANK_EXE,
                   {u"ranks.txt"_s},
                   Screen::Offscreen,
                   2,
                   "",
                   u"shoprank: unexpected argument ranks.txt; try --help"_s},
        OptionCase{"CliVersion", SHOPRANK_CLI, {u"--version"_s}, Screen::None, 0, kCliVersion, {}},
        OptionCase{"CliHelp", SHOPRANK_CLI, {u"--help"_s}, Screen::None, 0, "usage: shoprank-cli ", {}},
        OptionCase{"CliVersionTakesNoValue",
                   SHOPRANK_CLI,
                   {u"--version=2"_s},
                   Screen::None,
                   2,
                   "",
                   u"Unexpected value after '--version'"_s}),
    [](const testing::TestParamInfo<OptionCase> &info) { return std::string(info.param.name); });

} // namespace
