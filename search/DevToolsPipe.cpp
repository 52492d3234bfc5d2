// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/DevToolsPipe.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace shoprank {

namespace {

// A message larger than this is no answer of the browser's to anything we ask (a page's text is at most
// the fetcher's page limit, base64 a third more).
constexpr qsizetype kLargestMessage = 128LL * 1024 * 1024;

void closeFd(int &fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

DevToolsPipe::DevToolsPipe(QObject *parent) : QObject(parent) {
    connect(&m_process, &QProcess::finished, this, [this] { endAll(QStringLiteral("the browser ended")); });
}

DevToolsPipe::~DevToolsPipe() {
    m_process.disconnect(this);
    m_reading.reset();
    closeFd(m_toBrowser);
    closeFd(m_fromBrowser);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(2'000);
    }
}

bool DevToolsPipe::start(const QString &program, const QStringList &arguments, QString *why) {
    int commands[2];
    int answers[2];
    if (::pipe2(commands, O_CLOEXEC) != 0)
        return *why = QString::fromLocal8Bit(std::strerror(errno)), false;
    if (::pipe2(answers, O_CLOEXEC) != 0) {
        ::close(commands[0]);
        ::close(commands[1]);
        return *why = QString::fromLocal8Bit(std::strerror(errno)), false;
    }
    const int childReads = commands[0];
    const int childWrites = answers[1];
    // In the child, between fork and exec: only async-signal-safe calls. The ends are moved out of the way
    // first, so that neither sits on 3 or 4 when the other is put there.
    m_process.setChildProcessModifier([childReads, childWrites] {
        const int in = ::fcntl(childReads, F_DUPFD_CLOEXEC, 10);
        const int out = ::fcntl(childWrites, F_DUPFD_CLOEXEC, 10);
        if (in < 0 || out < 0 || ::dup2(in, 3) != 3 || ::dup2(out, 4) != 4)
            ::_exit(127);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    m_process.setProgram(program);
    m_process.setArguments(QStringList(arguments) << QStringLiteral("--remote-debugging-pipe"));
    // What the browser says on its own outputs is no concern of the user's.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start();
    ::close(childReads);
    ::close(childWrites);
    m_toBrowser = commands[1];
    m_fromBrowser = answers[0];
    if (!m_process.waitForStarted(10'000)) {
        *why = m_process.errorString();
        closeFd(m_toBrowser);
        closeFd(m_fromBrowser);
        return false;
    }
    ::fcntl(m_fromBrowser, F_SETFL, ::fcntl(m_fromBrowser, F_GETFL) | O_NONBLOCK);
    m_reading = std::make_unique<QSocketNotifier>(m_fromBrowser, QSocketNotifier::Read);
    connect(m_reading.get(), &QSocketNotifier::activated, this, &DevToolsPipe::readAnswers);
    return true;
}

bool DevToolsPipe::running() const {
    return m_process.state() == QProcess::Running && m_toBrowser >= 0;
}

void DevToolsPipe::send(const QString &method, const QJsonObject &params, const QString &session,
                        const Answer &answer) {
    if (!running()) {
        if (answer)
            answer({}, QStringLiteral("the browser ended"));
        return;
    }
    const int id = m_nextId++;
    QJsonObject message{
        {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    if (!session.isEmpty())
        message.insert(QStringLiteral("sessionId"), session);
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0';
    m_waiting.insert(id, answer);
    // Commands are small; the browser reads them as they come, so a blocking write ends at once.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_toBrowser, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            endAll(QStringLiteral("the browser stopped listening"));
            return;
        }
        done += n;
    }
}

void DevToolsPipe::readAnswers() {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_fromBrowser, buffer, sizeof buffer);
        if (n > 0) {
            m_pending.append(buffer, n);
            if (m_pending.size() > kLargestMessage) {
                close();
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 && m_reading) // the browser closed its end
            m_reading->setEnabled(false);
        break;
    }
    qsizetype end;
    while ((end = m_pending.indexOf('\0')) >= 0) {
        const QJsonObject message = QJsonDocument::fromJson(m_pending.left(end)).object();
        m_pending.remove(0, end + 1);
        const QString session = message.value(QStringLiteral("sessionId")).toString();
        if (m_fromBrowser < 0) // ended by an answer just handled
            break;
        if (message.contains(QStringLiteral("id"))) {
            const Answer answer = m_waiting.take(message.value(QStringLiteral("id")).toInt());
            if (answer)
                answer(message.value(QStringLiteral("result")).toObject(),
                       message.value(QStringLiteral("error"))
                           .toObject()
                           .value(QStringLiteral("message"))
                           .toString());
        } else if (message.contains(QStringLiteral("method"))) {
            emit eventArrived(message.value(QStringLiteral("method")).toString(),
                              message.value(QStringLiteral("params")).toObject(), session);
        }
    }
}

void DevToolsPipe::endAll(const QString &why) {
    // This may run from the notifier's own signal: it goes once that has returned.
    if (m_reading) {
        m_reading->setEnabled(false);
        m_reading.release()->deleteLater();
    }
    closeFd(m_toBrowser);
    closeFd(m_fromBrowser);
    const QHash<int, Answer> waiting = std::exchange(m_waiting, {});
    for (const Answer &answer : waiting)
        if (answer)
            answer({}, why);
    emit ended();
}

void DevToolsPipe::close() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    send(QStringLiteral("Browser.close"), {}, {}, {});
    if (!m_process.waitForFinished(3'000)) {
        m_process.kill();
        m_process.waitForFinished(2'000);
    }
    endAll(QStringLiteral("the browser ended"));
}

} // namespace shoprank
