// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <cstdio>

namespace shoprank {

// Standard output and standard error as the user's terminal reads them: in the locale's encoding (UTF-8,
// or GBK under a zh_CN.GBK locale). A write that fails (a full disk, a closed pipe) is remembered, so the
// run can end with a message and a status that says so.
class Terminal {
public:
    Terminal(std::FILE *out, std::FILE *err, bool errIsTerminal);

    // Every byte written goes through the one encoder of the locale's codeset.
    void out(const QString &text);
    // A message: every control character in it but its line breaks is shown as a visible mark.
    void err(const QString &text);
    // A progress line on standard error, rewritten in place; only on a terminal.
    void progress(const QString &text);
    void endProgress();

    bool outFailed() const { return m_outFailed; }
    const QString &outProblem() const { return m_outProblem; }
    bool utf8() const { return m_utf8; }
    // A byte-order mark for spreadsheets, on a UTF-8 terminal only (no other encoding has one).
    QString byteOrderMark() const { return m_utf8 ? QString(QChar(0xFEFF)) : QString(); }

private:
    void write(std::FILE *to, const QByteArray &bytes, bool isOut);

    std::FILE *m_out;
    std::FILE *m_err;
    bool m_errIsTerminal;
    bool m_utf8 = true;
    QStringEncoder m_encoder;
    bool m_outFailed = false;
    QString m_outProblem;
    bool m_progressShown = false;
};

// The name of the locale's character encoding ("UTF-8", "GBK", ...), as the C library reads LANG/LC_ALL.
QByteArray LocaleEncoding();

// The program's arguments decoded with the locale's encoding.
QStringList DecodedArguments(int argc, char **argv);

} // namespace shoprank
