// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Terminal.h"

#include "format/SafeText.h"

#include <QStringDecoder>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <langinfo.h>

namespace shoprank {

namespace {

// UTF-8 and plain ASCII (the C locale of a cron job) are written as UTF-8; anything else in its own
// encoding.
bool isUtf8(const QByteArray &encoding) {
    const QByteArray e = encoding.toUpper();
    return e.isEmpty() || e == "UTF-8" || e == "UTF8" || e == "ANSI_X3.4-1968" || e == "ASCII";
}

} // namespace

QByteArray LocaleEncoding() {
    return QByteArray(nl_langinfo(CODESET));
}

QStringList DecodedArguments(int argc, char **argv) {
    QStringList arguments;
    const QByteArray encoding = LocaleEncoding();
    QStringDecoder decoder =
        isUtf8(encoding) ? QStringDecoder(QStringConverter::Utf8) : QStringDecoder(encoding.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Utf8);
    for (int i = 1; i < argc; ++i) {
        arguments << decoder(QByteArrayView(argv[i], qsizetype(std::strlen(argv[i]))));
        decoder.resetState();
    }
    return arguments;
}

Terminal::Terminal(std::FILE *out, std::FILE *err, bool errIsTerminal)
    : m_out(out), m_err(err), m_errIsTerminal(errIsTerminal) {
    const QByteArray encoding = LocaleEncoding();
    m_utf8 = isUtf8(encoding);
    if (!m_utf8) {
        m_encoder = QStringEncoder(encoding.constData());
        m_utf8 = !m_encoder.isValid();
    }
}

void Terminal::write(std::FILE *to, const QByteArray &bytes, bool isOut) {
    if (isOut && m_outFailed)
        return;
    errno = 0;
    const bool written =
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to) == std::size_t(bytes.size());
    const bool flushed = std::fflush(to) == 0;
    if (isOut && (!written || !flushed)) {
        m_outFailed = true;
        m_outProblem = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    }
}

void Terminal::out(const QString &text) {
    endProgress();
    write(m_out, m_utf8 ? text.toUtf8() : QByteArray(m_encoder.encode(text)), true);
}

void Terminal::err(const QString &text) {
    endProgress();
    // Messages quote what came from outside (a list file's field, a page's text, a robot's answer): no
    // byte of it may drive the terminal. Line breaks are the messages' own.
    const QString safe = TerminalSafe(text, true);
    write(m_err, m_utf8 ? safe.toUtf8() : QByteArray(m_encoder.encode(safe)), false);
}

void Terminal::progress(const QString &text) {
    if (!m_errIsTerminal)
        return;
    // \r back to the start, the text, and the rest of the line cleared.
    const QString line = u'\r' + TerminalSafe(text) + QStringLiteral("\x1b[K");
    write(m_err, m_utf8 ? line.toUtf8() : QByteArray(m_encoder.encode(line)), false);
    m_progressShown = true;
}

void Terminal::endProgress() {
    if (!m_progressShown)
        return;
    m_progressShown = false;
    write(m_err, "\r\x1b[K", false);
}

} // namespace shoprank
