// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/SystemdUnits.h"
#include "schedule/NextRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

using shoprank::CheckServiceText;
using shoprank::CheckTimerText;
using shoprank::Done;
using shoprank::ExecArgumentWord;
using shoprank::ExecProgramWord;
using shoprank::InstallCheckTimer;
using shoprank::NextRun;
using shoprank::OnCalendarExpressions;
using shoprank::RemoveCheckTimer;
using shoprank::Schedule;
using shoprank::UserTimerSettings;
using shoprank::UserUnitFolder;

using namespace Qt::StringLiterals;

namespace {

struct Ran {
    // Stays -1 when the program did not start, crashed or ran too long, so it can't be mistaken
    // for a real exit code; err then holds Qt's own message.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs a program to its end and collects both outputs. The environment given replaces the
// inherited one entirely, so callers start from systemEnvironment() and change single variables.
Ran RunProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Ran ran;
    // waitForFinished() is false both for a program that never started and for one still running
    // after 30 s. A crash returns true, which is why exitStatus() is asked as well.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        // The second wait lets the killed process go away before QProcess is destroyed.
        process.waitForFinished();
        ran.err = u"did not end: "_s + process.errorString();
        return ran;
    }
    ran.exitCode = process.exitCode();
    // Kept as bytes, because systemd's dump is decoded later, escape by escape.
    ran.out = process.readAllStandardOutput();
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

Schedule Daily(std::initializer_list<QTime> times, const QString &group = {}) {
    // Takes value() unchecked, so the times must be ones Schedule::daily() accepts.
    Schedule schedule = Schedule::daily(times).value();
    schedule.setGroup(group);
    return schedule;
}

Schedule Every(int hours) {
    return Schedule::everyHours(hours).value();
}

TEST(SystemdUnits, OnCalendarLines) {
    // One line for each time, in the order of the day, whatever order they were given in.
    EXPECT_EQ(OnCalendarExpressions(Daily({QTime(20, 0), QTime(8, 5)})),
              (QStringList{u"*-*-* 08:05:00"_s, u"*-*-* 20:00:00"_s}));
    // "00/6" in the hour field means from hour 0 in steps of 6, so 00:00, 06:00, 12:00 and 18:00
    // need a single line.
    EXPECT_EQ(OnCalendarExpressions(Every(6)), QStringList{u"*-*-* 00/6:00:00"_s});

    const QString timer = CheckTimerText(Daily({QTime(8, 0), QTime(20, 0)}));
    EXPECT_TRUE(timer.contains(u"\nOnCalendar=*-*-* 08:00:00\nOnCalendar=*-*-* 20:00:00\n"_s))
        << timer.toStdString();
    // With Persistent=true systemd catches up on a run that fell due while the timer was not
    // active, for example with the machine off.
    EXPECT_TRUE(timer.contains(u"\nPersistent=true\n"_s));
    // "systemctl enable" links the timer into the target named here; without an [Install] section
    // there would be nothing to enable.
    EXPECT_TRUE(timer.contains(u"\n[Install]\nWantedBy=timers.target\n"_s));
}

// --- What systemd makes of the OnCalendar lines: the same instants as NextRun() ---

// The next `count` instants systemd's timer elapses at, from `base`, with the machine in `zone`.
std::optional<std::vector<QDateTime>> SystemdElapses(const QString &analyze, const QStringList &expressions,
                                                     const QString &zone, qint64 base, int count) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // TZ is changed for the child process only, so the test's own time zone stays as it is.
    environment.insert(u"TZ"_s, zone);
    // systemd-analyze counts the iterations for each expression separately. Asking for the full
    // count of every line is needed because one line alone may supply all of the first instants.
    const Ran ran = RunProgram(
        analyze,
        QStringList{u"calendar"_s, u"--iterations=%1"_s.arg(count), u"--base-time=@%1"_s.arg(base)} +
            expressions,
        environment);
    if (ran.exitCode != 0) {
        // ADD_FAILURE() and not ASSERT, since an ASSERT can't be used in a function that returns a
        // value.
        ADD_FAILURE() << "systemd-analyze calendar: " << ran.err.toStdString();
        return std::nullopt;
    }
    // The timer elapses at the first of all its lines.
    std::set<QDateTime> elapses;
    // The weekday is skipped and date and time are captured. Reading the UTC line avoids zone
    // abbreviations, and the hour that occurs twice when clocks go back stays unambiguous.
    static const QRegularExpression inUtc(u"\\(in UTC\\): \\S+ (\\S+ \\S+) UTC"_s);
    for (auto match = inUtc.globalMatch(QString::fromUtf8(ran.out)); match.hasNext();) {
        QDateTime at = QDateTime::fromString(match.next().captured(1), u"yyyy-MM-dd HH:mm:ss"_s);
        // fromString() takes the digits as local time. setTimeSpec() relabels them as UTC without
        // shifting them, where toUTC() would convert.
        at.setTimeSpec(Qt::UTC);
        elapses.insert(at);
    }
    // The set has merged all lines in order of time, with equal instants once. Two daily lines
    // asked for 3 give 6 instants, of which the first 3 are kept.
    std::vector<QDateTime> first(elapses.begin(), elapses.end());
    // min() keeps resize() from padding a short answer with invalid dates; the caller's check of
    // the size then fails as it should.
    first.resize(std::min<size_t>(first.size(), count));
    return first;
}

struct CalendarCase {
    const char *name;
    std::function<Schedule()> schedule;
};

void PrintTo(const CalendarCase &c, std::ostream *out) {
    *out << c.name;
}

// Combine() pairs every zone with every schedule: 3 zones by 9 schedules make 27 tests.
class CalendarAgreement : public testing::TestWithParam<std::tuple<const char *, CalendarCase>> {};

TEST_P(CalendarAgreement, SystemdElapsesWhenNextRunSays) {
    const QString analyze = QStandardPaths::findExecutable(u"systemd-analyze"_s);
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    const QString zoneId = QString::fromLatin1(std::get<0>(GetParam()));
    const Schedule schedule = std::get<1>(GetParam()).schedule();
    const QTimeZone zone(zoneId.toLatin1());
    // An unknown zone id would make the times below meaningless, so the test stops here.
    ASSERT_TRUE(zone.isValid());

    // Now, a run time itself, the end of a day, and the night Europe sets its clocks back. Where the
    // clocks jump forward over a run time systemd skips it and NextRun() does not, so "now" is left out
    // when such a jump is near.
    std::vector<qint64> bases{QDateTime(QDate(2027, 1, 15), QTime(8, 0), zone).toSecsSinceEpoch(),
                              QDateTime(QDate(2027, 7, 1), QTime(23, 59, 30), zone).toSecsSinceEpoch(),
                              qint64{1824939000} /* 2027-10-30 23:30 UTC */};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QTimeZone::OffsetData change = zone.nextTransition(now);
    // Any change of offset within four days leaves "now" out, also one that sets the clocks back.
    // Every schedule here runs at least twice a day, so three runs lie well inside that span. A
    // zone without a further change gives an invalid atUtc.
    if (!change.atUtc.isValid() || change.atUtc > now.addDays(4))
        bases.push_back(now.toSecsSinceEpoch());
    // At the third base the clocks in Berlin show 01:30, and 02:30 then comes twice in that night.
    // The case with a run at 02:30 checks that both sides deal with this alike.
    for (const qint64 base : bases) {
        const auto elapses = SystemdElapses(analyze, OnCalendarExpressions(schedule), zoneId, base, 3);
        ASSERT_TRUE(elapses);
        ASSERT_EQ(elapses->size(), 3U);
        QDateTime after = QDateTime::fromSecsSinceEpoch(base, zone);
        for (const QDateTime &elapse : *elapses) {
            // Each result is the start of the next search, so NextRun() must return an instant
            // strictly later than the one passed in; otherwise the second round would repeat the
            // first.
            after = NextRun(schedule, after);
            EXPECT_EQ(after.toUTC(), elapse) << "from " << base;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarAgreement,
    testing::Combine(testing::Values("Asia/Shanghai", "Europe/Berlin", "America/New_York"),
                     testing::Values(CalendarCase{"DailyTwice",
                                                  [] {
                                                      return Daily({QTime(8, 0), QTime(20, 0)});
                                                  }},
                                     CalendarCase{
                                         "DailyAtTheDayEnds",
                                         [] {
                                             // The first and the last minute of the day, where the
                                             // date rolls over, and a time inside the hour that
                                             // Europe's clocks change.
                                             return Daily({QTime(0, 0), QTime(2, 30), QTime(23, 59)});
                                         }},
                                     CalendarCase{"EveryHour", [] { return Every(1); }},
                                     CalendarCase{"Every2Hours", [] { return Every(2); }},
                                     CalendarCase{"Every3Hours", [] { return Every(3); }},
                                     CalendarCase{"Every4Hours", [] { return Every(4); }},
                                     CalendarCase{"Every6Hours", [] { return Every(6); }},
                                     CalendarCase{"Every8Hours", [] { return Every(8); }},
                                     CalendarCase{"Every12Hours", [] { return Every(12); }})),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so "Europe/Berlin" becomes
        // "Europe_Berlin".
        QString zone = QString::fromLatin1(std::get<0>(info.param)).replace(u'/', u'_');
        return zone.toStdString() + "_" + std::get<1>(info.param).name;
    });

// --- The service's command line, as systemd reads it back ---

// The argument words of a "Command Line:" of systemd's unit dump: shell-quoted, C escapes.
std::optional<QStringList> DecodeCommandLine(const QByteArray &line) {
    QStringList words;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        QByteArray word;
        // Only a word's first character decides whether it is quoted. A quoted word runs to the
        // next bare quote and may hold spaces; an unquoted one ends at a space or with the line.
        const bool quoted = line[i] == '"';
        if (quoted)
            ++i;
        for (;;) {
            if (i >= line.size()) {
                // A quote that is never closed means the line was cut short or misread, so no
                // words are given at all instead of wrong ones.
                if (quoted)
                    return std::nullopt;
                break;
            }
            const char c = line[i++];
            // The closing quote or space has already been consumed by the i++ above, so the outer
            // loop goes on behind it.
            if (quoted ? c == '"' : c == ' ')
                break;
            if (c != '\\') {
                word += c;
                continue;
            }
            if (i >= line.size())
                return std::nullopt;
            const char e = line[i++];
            static const QByteArray plain = "abfnrtv";
            static const QByteArray control = "\a\b\f\n\r\t\v";
            if (plain.contains(e)) {
                // The two tables run in parallel: 't' is at index 5 of plain, and the tab is at
                // index 5 of control.
                word += control[plain.indexOf(e)];
            } else if (e >= '0' && e <= '7') {
                // i already stands behind the first digit, so the three digits start at i - 1 and
                // two more are skipped after. "\346" gives the byte 0xE6, the first of the three
                // that make up "新".
                word += static_cast<char>(line.mid(i - 1, 3).toInt(nullptr, 8));
                i += 2;
            } else if (e == 'x') {
                // Here i stands on the first of the two hex digits, so "\x01" is read from i
                // itself.
                word += static_cast<char>(line.mid(i, 2).toInt(nullptr, 16));
                i += 2;
            } else {
                // Any other escaped character stands for itself, such as a quote, a backslash or a
                // dollar sign.
                word += e;
            }
        }
        // Converted only once the word is complete, because the bytes of one Chinese character may
        // arrive as separate escapes.
        words << QString::fromUtf8(word);
    }
    return words;
}

// What systemd does to an argument as it starts the program: "$$" is "$"; any other "$" would take a
// variable's value, so none may be left.
std::optional<QString> ExpandedAtStart(const QString &argument) {
    QString out;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument[i] != u'$') {
            out += argument[i];
            continue;
        }
        // "$$HOME" comes out as "$HOME", but "$HOME" and a single "$" at the end give nullopt,
        // which callers report as a failure.
        if (i + 1 >= argument.size() || argument[i + 1] != u'$')
            return std::nullopt;
        out += u'$';
        // Steps over the second "$" of the pair, so that "$$$$" becomes "$$".
        ++i;
    }
    return out;
}

// Gives each test a folder for the units and an environment of its own for systemd-analyze. A test
// must check that analyze is not empty before it calls verifiedCommandLine(), as SetUp() leaves it
// empty where the tool is not installed.
class UnitFolder : public testing::Test {
protected:
    QTemporaryDir tmp;
    QString analyze;
    QString units;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        analyze = QStandardPaths::findExecutable(u"systemd-analyze"_s);
        units = tmp.filePath(u"units"_s);
        ASSERT_TRUE(QDir().mkpath(units));
        // A user manager of its own for the check, without a running systemd.
        const QString runtime = tmp.filePath(u"runtime"_s);
        ASSERT_TRUE(QDir().mkpath(runtime));
        // The XDG rules want the runtime folder open to its owner alone, mode 0700.
        QFile(runtime).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        // Without this the tool could still find the bus of the session the tests run in.
        environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    }

    // A program at a path with spaces, specifiers, a variable and Chinese in it.
    QString hostileProgram() {
        // Each piece is special to systemd: "%h" is a specifier, "$HOME" and "${USER}" are
        // variables, and a bare ";" separates commands.
        const QString folder = tmp.filePath(u"Shop Rank 100% %h $HOME ${USER} 中文 ;"_s);
        EXPECT_TRUE(QDir().mkpath(folder));
        QString program = folder + u"/shoprank-cli"_s;
        // The link points at the test program itself, so there is a real executable at this path
        // for systemd to find. QFile::link() does not overwrite, so a test can call this only
        // once.
        EXPECT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), program));
        return program;
    }

    // Writes both units, has systemd check them, and gives the service's command line as the program
    // would receive it.
    std::optional<QStringList> verifiedCommandLine(const Schedule &schedule, const QString &program,
                                                   const QString &history = {}) {
        const auto service = CheckServiceText(schedule, program, history);
        if (!service) {
            ADD_FAILURE() << service.reason().toStdString();
            return std::nullopt;
        }
        const QString servicePath = units + u"/shoprank-check.service"_s;
        const QString timerPath = units + u"/shoprank-check.timer"_s;
        for (const auto &[path, text] :
             {std::pair{servicePath, service.value()}, std::pair{timerPath, CheckTimerText(schedule)}}) {
            // The file is a local of the loop, so it is flushed and closed before systemd reads
            // it.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
                ADD_FAILURE() << path.toStdString();
                return std::nullopt;
            }
        }

        const Ran verify =
            RunProgram(analyze, {u"--user"_s, u"verify"_s, timerPath, servicePath}, environment);
        EXPECT_EQ(verify.exitCode, 0) << verify.err.toStdString();
        // systemd may also grumble about units of the machine itself. Only lines that mention this
        // folder or these units count against the texts under test.
        for (const QString &line : verify.err.split(u'\n'))
            EXPECT_FALSE(line.contains(units) || line.contains(u"shoprank-check"_s)) << line.toStdString();

        QProcessEnvironment debug = environment;
        debug.insert(u"SYSTEMD_LOG_LEVEL"_s, u"debug"_s);
        // A second run, because the dump of the parsed unit appears only at the debug log level,
        // where the lines of the check above would drown.
        const Ran dump = RunProgram(analyze, {u"--user"_s, u"verify"_s, servicePath}, debug);
        static const QRegularExpression execStart(u"-> ExecStart:\\n\\s*Command Line: ([^\\n]*)\\n"_s);
        // Latin-1 maps each byte to one character, and toLatin1() below turns them back unchanged,
        // so any raw UTF-8 bytes reach DecodeCommandLine() intact.
        const QRegularExpressionMatch match = execStart.match(QString::fromLatin1(dump.out));
        if (!match.hasMatch()) {
            ADD_FAILURE() << "no ExecStart in systemd's dump: " << dump.err.toStdString();
            return std::nullopt;
        }
        std::optional<QStringList> words = DecodeCommandLine(match.captured(1).toLatin1());
        if (!words) {
            ADD_FAILURE() << "unreadable: " << match.captured(1).toStdString();
            return std::nullopt;
        }
        // The program's path is taken as it is; the arguments have their variables put in.
        for (qsizetype i = 1; i < words->size(); ++i) {
            // Starting at 1 matches how the two kinds of word are written: ExecArgumentWord()
            // doubles each "$", while ExecProgramWord() leaves it single.
            const std::optional<QString> expanded = ExpandedAtStart((*words)[i]);
            if (!expanded) {
                ADD_FAILURE() << "a variable would be expanded in " << (*words)[i].toStdString();
                return std::nullopt;
            }
            (*words)[i] = *expanded;
        }
        return words;
    }
};

// The text is checked first, without systemd, so a machine lacking systemd-analyze still tests
// that half before the rest is skipped.
TEST_F(UnitFolder, ServiceWithoutGroupRunsTheWholeList) {
    const auto service = CheckServiceText(Every(6), u"/usr/bin/shoprank-cli"_s);
    ASSERT_TRUE(service.ok()) << service.reason().toStdString();
    for (const QString &line : {u"\nType=oneshot\n"_s, u"\nEnvironment=LANG=zh_CN.UTF-8\n"_s,
                                u"\nExecStart=\"/usr/bin/shoprank-cli\" batch --notify --scheduled\n"_s})
        EXPECT_TRUE(service->contains(line)) << service->toStdString();
    EXPECT_TRUE(service->contains(u"\nDescription="_s));

    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    const QString program = hostileProgram();
    const auto words = verifiedCommandLine(Every(6), program);
    ASSERT_TRUE(words);
    // Neither history nor group was given, so neither option may appear, not even with nothing
    // behind it.
    EXPECT_EQ(*words, (QStringList{program, u"batch"_s, u"--notify"_s, u"--scheduled"_s}));
}

TEST_F(UnitFolder, TheWindowsHistoryReachesTheProgramAsOneArgument) {
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    const QString program = hostileProgram();
    // The path need not exist, as it only travels as text. It holds double quotes, which are
    // allowed in an argument but refused in the program's path.
    const QString history = tmp.filePath(u"数据 100% %h $HOME ${USER} \"x\"/history.txt"_s);
    const auto words = verifiedCommandLine(Daily({QTime(8, 0)}, u"新品"_s), program, history);
    ASSERT_TRUE(words);
    // Option and value form one word, joined by "=", and the history comes before the group.
    EXPECT_EQ(*words, (QStringList{program, u"batch"_s, u"--notify"_s, u"--scheduled"_s,
                                   u"--history="_s + history, u"--group=新品"_s}));
}

struct Group {
    const char *name;
    const char *text;
};

void PrintTo(const Group &c, std::ostream *out) {
    *out << c.name;
}

// TEST_P needs WithParamInterface here, since UnitFolder already brings in testing::Test.
class HostileGroup : public UnitFolder, public testing::WithParamInterface<Group> {};

TEST_P(HostileGroup, ReachesTheProgramAsOneArgumentUnchanged) {
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    const QString group = QString::fromUtf8(GetParam().text);
    const QString program = hostileProgram();
    const auto words = verifiedCommandLine(Daily({QTime(8, 0)}, group), program);
    ASSERT_TRUE(words);
    // The text must come back character for character after quoting by CheckServiceText(), parsing
    // by systemd and the expansion at start.
    EXPECT_EQ(*words,
              (QStringList{program, u"batch"_s, u"--notify"_s, u"--scheduled"_s, u"--group="_s + group}));
}

// Each text would change or split if one step of the quoting were missing. "%h" would become the
// home folder, "a b" two words, and the two characters of "\n" a line break. "-x" stays behind
// "--group=", so it can't be taken for an option of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileGroup,
    testing::Values(Group{"Space", "a b"}, Group{"QuoteAndCommand", "\"; rm -rf ~"},
                    Group{"SingleQuote", "it's 'x'"}, Group{"Specifier", "%h%%n%"},
                    Group{"Variable", "$HOME"}, Group{"BracedVariable", "${HOME}$$"},
                    Group{"DollarAtTheEnd", "a$"}, Group{"Option", "-x"}, Group{"Separator", ";"},
                    Group{"Backslashes", "\\a\\\\b\\"}, Group{"EscapeLookalike", "\\n\\x41"},
                    Group{"Controls", "tab\there\nnew line\x01"}, Group{"Chinese", "新品 女装【热卖】"}),
    [](const testing::TestParamInfo<Group> &info) { return std::string(info.param.name); });

TEST(SystemdUnits, ArgumentAndProgramWords) {
    // Left the plain argument, right the word for the unit file. "%" and "$" are doubled, quotes
    // and backslashes get a backslash, and control characters become hex escapes, so a tab is
    // "\x09". Chinese stays as it is.
    const std::pair<QString, QString> arguments[] = {
        {u"a b"_s, u"\"a b\""_s},         {u"%h"_s, u"\"%%h\""_s},      {u"$HOME"_s, u"\"$$HOME\""_s},
        {u"\"; rm"_s, u"\"\\\"; rm\""_s}, {u"a\\b"_s, u"\"a\\\\b\""_s}, {u"a\tb\n"_s, u"\"a\\x09b\\x0a\""_s},
        {u"新品"_s, u"\"新品\""_s},       {u""_s, u"\"\""_s},
    };
    for (const auto &[argument, word] : arguments)
        EXPECT_EQ(ExecArgumentWord(argument).value(), word) << argument.toStdString();
    // An argument of a process ends at its first NUL, so such a text can't be passed on whole and
    // is refused instead of escaped.
    EXPECT_FALSE(ExecArgumentWord(u"a"_s + QChar(0) + u"b"_s).ok());

    // "%" is doubled as in an argument, but "$" stays single, because systemd does not expand
    // variables in the program's path.
    EXPECT_EQ(ExecProgramWord(u"/opt/Shop Rank 100% $x/shoprank-cli"_s).value(),
              u"\"/opt/Shop Rank 100%% $x/shoprank-cli\""_s);
    // Relative paths and paths with quotes, backslashes or control characters have no accepted
    // form. The reason must show the path, and CheckServiceText() must pass the refusal on instead
    // of writing a service.
    for (const QString &bad :
         {u"shoprank-cli"_s, u"./shoprank-cli"_s, u"/opt/a\"b/shoprank-cli"_s, u"/opt/it's/shoprank-cli"_s,
          u"/opt/a\\b/shoprank-cli"_s, u"/opt/a\nb/shoprank-cli"_s}) {
        const auto word = ExecProgramWord(bad);
        ASSERT_FALSE(word.ok()) << bad.toStdString();
        EXPECT_TRUE(word.reason().contains(bad)) << word.reason().toStdString();
        EXPECT_FALSE(CheckServiceText(Every(6), bad).ok());
    }
}

// --- Installing and removing, with systemctl a script ---

class Installing : public testing::Test {
protected:
    QTemporaryDir tmp;
    UserTimerSettings settings;
    QString log;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // Only the name is set here; the folder does not exist yet, so installing has to make it
        // with its parents.
        settings.unitFolder = tmp.filePath(u"config/systemd/user"_s);
        log = tmp.filePath(u"systemctl.log"_s);
        settings.systemctl = script(u"systemctl"_s, u"printf '%s\\n' \"$*\" >> '"_s + log + u"'\n"_s);
    }

    QString script(const QString &name, const QString &body) {
        QString path = tmp.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((u"#!/bin/sh\n"_s + body).toUtf8());
        // Closed before it is used: Linux refuses to run a file that is still open for writing.
        file.close();
        EXPECT_TRUE(file.setPermissions(file.permissions() | QFile::ExeOwner));
        return path;
    }

    QStringList calls() const {
        QFile file(log);
        // No log means the script was never run, which is the empty list and not an error.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QString unit(QStringView name) const {
        QFile file(settings.unitFolder + u'/' + name.toString());
        // A missing file reads as empty text, which the tests of a failed install use to see that
        // nothing stayed.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(Installing, WritesEnablesRewritesAndRemoves) {
    Schedule schedule = Daily({QTime(8, 0)}, u"新品"_s);
    ASSERT_TRUE(InstallCheckTimer(schedule, u"/usr/bin/shoprank-cli"_s, settings).ok());
    EXPECT_EQ(unit(shoprank::kCheckServiceName),
              CheckServiceText(schedule, u"/usr/bin/shoprank-cli"_s).value());
    EXPECT_EQ(unit(shoprank::kCheckTimerName), CheckTimerText(schedule));
    // The reload comes first, since systemd has to read the new files before it can enable the
    // timer.
    EXPECT_EQ(calls(),
              (QStringList{u"--user daemon-reload"_s, u"--user enable --now shoprank-check.timer"_s}));

    // A changed schedule replaces the files whole and leaves nothing beside them.
    schedule = Every(4);
    schedule.setEnabled(true);
    schedule.setAlsoWhenClosed(true);
    // With both flags set ApplyCheckTimer() installs; with alsoWhenClosed off, as further down, it
    // removes.
    ASSERT_TRUE(shoprank::ApplyCheckTimer(schedule, u"/usr/bin/shoprank-cli"_s, settings).ok());
    EXPECT_EQ(unit(shoprank::kCheckTimerName), CheckTimerText(schedule));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(settings.unitFolder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"shoprank-check.service"_s, u"shoprank-check.timer"_s}));

    schedule.setAlsoWhenClosed(false);
    ASSERT_TRUE(shoprank::ApplyCheckTimer(schedule, u"/usr/bin/shoprank-cli"_s, settings).ok());
    EXPECT_TRUE(QDir(settings.unitFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // The two installs made two calls each, so the calls of the removal start at index 4. The
    // timer is stopped before the reload.
    EXPECT_EQ(calls().mid(4),
              (QStringList{u"--user disable --now shoprank-check.timer"_s, u"--user daemon-reload"_s}));

    // Nothing left to remove: systemctl is not asked.
    ASSERT_TRUE(RemoveCheckTimer(settings).ok());
    // Still the six calls from before: 2 + 2 + 2.
    EXPECT_EQ(calls().size(), 6);
}

TEST_F(Installing, TheFolderFollowsXdgConfigHome) {
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QByteArray home = qgetenv("HOME");
    qputenv("XDG_CONFIG_HOME", tmp.filePath(u"xdg"_s).toUtf8());
    qputenv("HOME", tmp.filePath(u"home"_s).toUtf8());
    // UserUnitFolder() looks at the environment on each call, so the three results are collected
    // first and compared only after the variables are put back.
    const QString set = UserUnitFolder();
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    const QString relative = UserUnitFolder();
    qunsetenv("XDG_CONFIG_HOME");
    const QString unset = UserUnitFolder();
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("HOME", home);

    EXPECT_EQ(set, tmp.filePath(u"xdg/systemd/user"_s));
    // The XDG rules have a relative path ignored, so this is the same folder as with the variable
    // unset.
    EXPECT_EQ(relative, tmp.filePath(u"home/.config/systemd/user"_s));
    EXPECT_EQ(unset, tmp.filePath(u"home/.config/systemd/user"_s));
}

struct SystemctlFault {
    const char *name;
    const char *script; // the body of systemctl; empty: no such program
    // Pieces that must all appear somewhere in the reason.
    std::vector<const char *> said;
};

void PrintTo(const SystemctlFault &c, std::ostream *out) {
    *out << c.name;
}

class SystemctlFails : public Installing, public testing::WithParamInterface<SystemctlFault> {};

// A timer systemctl would not switch on leaves no files behind to claim it is set; the reason's first line
// says so in plain words, the next one what systemctl said.
TEST_P(SystemctlFails, NoFilesStayAndTheReasonSaysWhy) {
    const SystemctlFault &c = GetParam();
    // Looks at the first character of the body: with none, the path points to a file that was
    // never made, so the start itself fails.
    settings.systemctl = *c.script ? script(u"failing-systemctl"_s, QString::fromUtf8(c.script))
                                   : tmp.filePath(u"no-such-systemctl"_s);
    // Short, so that the case that hangs is given up after half a second and not after its 30 s.
    settings.timeout = std::chrono::milliseconds(500);
    const Done installed = InstallCheckTimer(Every(6), u"/usr/bin/shoprank-cli"_s, settings);
    ASSERT_FALSE(installed.ok());
    // The reason has several lines; only the first must be readable without knowing systemd.
    const QString plain = installed.reason().section(u'\n', 0, 0);
    EXPECT_TRUE(plain.contains(u"only while ShopRank is open"_s) ||
                plain.contains(u"while ShopRank is open"_s))
        << plain.toStdString();
    for (const char *said : c.said)
        EXPECT_TRUE(installed.reason().contains(QString::fromUtf8(said))) << installed.reason().toStdString();
    // The files had to be written before systemctl was asked, so a failed call has to take both
    // away again.
    EXPECT_TRUE(unit(shoprank::kCheckTimerName).isEmpty());
    EXPECT_TRUE(unit(shoprank::kCheckServiceName).isEmpty());
    // Nothing to remove then.
    EXPECT_TRUE(RemoveCheckTimer(settings).ok());
}

// The scripts fail on every call, so the reason names the first step, daemon-reload. "exec" puts
// sleep in the place of the shell, so ending the process ends the sleep as well and leaves no
// child behind. "Silent" prints nothing, which leaves the exit code as the only thing to report.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemctlFails,
    testing::Values(SystemctlFault{"NoUserSystemd",
                                   "echo 'Failed to connect to bus: No medium found' >&2\nexit 1\n",
                                   {"it runs no systemd for this user",
                                    "Failed to connect to bus: No medium found"}},
                    SystemctlFault{"Refused",
                                   "echo 'Unit shoprank-check.timer is masked.' >&2\nexit 1\n",
                                   {"daemon-reload", "Unit shoprank-check.timer is masked."}},
                    SystemctlFault{"Silent", "exit 3\n", {"exit code 3"}},
                    SystemctlFault{"Hangs", "exec sleep 30\n", {"did not finish in time"}},
                    SystemctlFault{"Missing", "", {"could not be started"}}),
    [](const testing::TestParamInfo<SystemctlFault> &info) { return std::string(info.param.name); });

// The real systemctl where no user systemd can be reached (a private, empty runtime folder and no
// D-Bus address): its own words come back.
TEST_F(Installing, RealSystemctlWithoutAUserSystemd) {
    const QString systemctl = QStandardPaths::findExecutable(u"systemctl"_s);
    if (systemctl.isEmpty())
        GTEST_SKIP() << "systemctl is not installed";
    const QString runtime = tmp.filePath(u"runtime"_s);
    ASSERT_TRUE(QDir().mkpath(runtime));
    // Changed in the test's own environment, since UserTimerSettings is given none here and
    // systemctl inherits this one.
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray busBefore = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    settings.systemctl = systemctl;
    const Done installed = InstallCheckTimer(Every(6), u"/usr/bin/shoprank-cli"_s, settings);
    // Put back before the first ASSERT, which would leave the function and let the changed
    // variables reach later tests.
    for (const auto &[name, value] :
         {std::pair{"XDG_RUNTIME_DIR", runtimeBefore}, std::pair{"DBUS_SESSION_BUS_ADDRESS", busBefore}}) {
        // qgetenv() gives an empty value for a variable that was not set, so empty is restored by
        // unsetting.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ASSERT_FALSE(installed.ok());
    EXPECT_TRUE(installed.reason().contains(u"it runs no systemd for this user"_s))
        << installed.reason().toStdString();
    EXPECT_TRUE(installed.reason().contains(u"Failed to connect to"_s)) << installed.reason().toStdString();
}

TEST_F(Installing, AFolderThatCannotBeMadeIsNamed) {
    // A plain file takes the name of the folder's first part, "config", so config/systemd/user
    // can't be made, whatever rights the user has.
    QFile blocker(tmp.filePath(u"config"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Done installed = InstallCheckTimer(Every(6), u"/usr/bin/shoprank-cli"_s, settings);
    ASSERT_FALSE(installed.ok());
    EXPECT_TRUE(installed.reason().contains(settings.unitFolder)) << installed.reason().toStdString();
    // The failure comes before systemctl is asked for anything, so systemd is left as it was.
    EXPECT_TRUE(calls().isEmpty());
}

} // namespace
