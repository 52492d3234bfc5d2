// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace shoprank {

// A browser of the Chromium family driven over its DevTools protocol through the pipe transport: the
// browser reads commands on its descriptor 3 and writes answers and events on its descriptor 4, each a
// JSON text ended by a NUL. No port is opened, so no other user or program of the machine can drive the
// browser or read its cookies; and the browser ends with this process (it is told to die with its parent).
class DevToolsPipe : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const QJsonObject &result, const QString &error)>;

    explicit DevToolsPipe(QObject *parent = nullptr);
    ~DevToolsPipe() override;
    DevToolsPipe(const DevToolsPipe &) = delete;
    DevToolsPipe &operator=(const DevToolsPipe &) = delete;

    // Starts `program` with `arguments` (the pipe's own switch is added); false with why when it cannot.
    bool start(const QString &program, const QStringList &arguments, QString *why);
    bool running() const;
    // Sends a command (to a page's session when `session` is given); `answer` gets its result or error,
    // unless the browser is gone first (then it gets the error "the browser ended").
    void send(const QString &method, const QJsonObject &params, const QString &session, const Answer &answer);
    // Closes the browser: asks it to, and ends it if it does not within a moment.
    void close();

signals:
    void eventArrived(const QString &method, const QJsonObject &params, const QString &session);
    // The browser ended, asked to or not.
    void ended();

private:
    void readAnswers();
    void endAll(const QString &why);

    QProcess m_process;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    std::unique_ptr<QSocketNotifier> m_reading;
    QByteArray m_pending;
    int m_nextId = 1;
    QHash<int, Answer> m_waiting;
};

} // namespace shoprank
