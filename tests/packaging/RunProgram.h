// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a real program to its end and keeps what it said.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace shoprank::test {

struct ProgramRun {
    int status = -1; // -1 when it crashed or did not end in time
    QByteArray out;
    QByteArray err;
};

inline ProgramRun
RunProgram(const QString &program, const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
           int timeoutMs = 120000) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(timeoutMs))
        << program.toStdString() << ": " << process.errorString().toStdString();
    return {process.exitStatus() == QProcess::NormalExit && process.error() != QProcess::FailedToStart
                ? process.exitCode()
                : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace shoprank::test
