// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// shoprank-cli run as a real program: its output, its status, its files in a folder of the test's own.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace shoprank::test {

// Runs the program as a child process in a controlled environment and gathers what it printed and
// how it ended. run() makes the whole trip: start() sets the environment and adds a history file,
// the input is written and closed, and finished() turns the ended process into a CliRun. A test
// that must act while the program runs calls start() and finished() itself, with its own wait in
// between.
struct CliRun {
    int status = -1;
    // Left as raw bytes for the test to decode, while err has already been read as UTF-8.
    QByteArray out;
    QString err;
};

class CliHarness {
public:
    // Deleted together with the harness, so a test must read its files before the harness goes.
    QTemporaryDir folder; // history.txt, shoprank.sqlite, pages/

    CliHarness() {
        environment = QProcessEnvironment::systemEnvironment();
        // English messages, UTF-8, whatever the machine's locale; and the loopback server reached directly.
        for (const char *name :
             {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "http_proxy", "HTTP_PROXY", "all_proxy"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("xdg")));
    }

    QProcessEnvironment environment;

    QString historyPath() const { return folder.filePath(QStringLiteral("history.txt")); }
    QString databasePath() const { return folder.filePath(QStringLiteral("shoprank.sqlite")); }

    // The arguments with --history into the test's folder, after the command word when there is one.
    QStringList withHistory(QStringList arguments) const {
        // parse reads a file and keeps nothing.
        if (arguments.contains(QStringLiteral("--history")) || arguments.value(0) == QStringLiteral("parse"))
            return arguments;
        static const QStringList commands{QStringLiteral("batch"),   QStringLiteral("trend"),
                                          QStringLiteral("changes"), QStringLiteral("sync"),
                                          QStringLiteral("search"),  QStringLiteral("checks"),
                                          QStringLiteral("report"),  QStringLiteral("notes"),
                                          QStringLiteral("layout"),  QStringLiteral("session")};
        const qsizetype at = !arguments.isEmpty() && commands.contains(arguments.front()) ? 1 : 0;
        // The path goes in first and the option then pushes it right: "batch f" becomes "batch
        // --history PATH f", while a plain search gets the pair at the front.
        arguments.insert(at, historyPath());
        arguments.insert(at, QStringLiteral("--history"));
        return arguments;
    }

    void start(QProcess &process, const QStringList &arguments,
               const QString &program = QStringLiteral(SHOPRANK_CLI)) const {
        process.setProcessEnvironment(environment);
        process.start(program, withHistory(arguments));
    }

    CliRun run(const QStringList &arguments, const QByteArray &input = {}) const {
        QProcess process;
        start(process, arguments);
        if (!input.isEmpty())
            process.write(input);
        // Ends the child's standard input once the data is written; a program reading to the end
        // would otherwise wait for more.
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return finished(process);
    }

    // Call it once, after the process has ended: reading empties the buffers, so a second call
    // finds no output. A crash gives -1.
    static CliRun finished(QProcess &process) {
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
    }
};

// RFC 4180 read back: quoted fields may hold commas, doubled quotes and line breaks.
inline std::vector<QStringList> ParseCsv(const QString &text) {
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Must come before the test for a single quote: in "1""00" the pair adds one quote and
            // the field stays open, giving 1"00.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // Records are stored only here, at a CRLF outside quotes; a lone CR or LF is kept as
            // text.
            record << field;
            records.push_back(record);
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

} // namespace shoprank::test
