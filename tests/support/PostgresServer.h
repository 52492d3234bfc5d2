// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A real PostgreSQL server for a test: a cluster made with initdb in a temporary folder, listening on
// 127.0.0.1 only at a free port, with one user `shoprank` (password in a PGPASSFILE of the test's own) and
// a database `shoprank`; stopped and removed at the end. As root it runs as the unprivileged user nobody,
// as PostgreSQL insists.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace shoprank::test {

class PostgresServer {
public:
    static constexpr const char *kUser = "shoprank";
    static constexpr const char *kPassword = "s3cret-only-in-the-pgpass";

    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // Empty when the server runs; else why not (no server binaries: the test is skipped with it).
    const QString &problem() const { return m_problem; }

    int port() const { return m_port; }
    // postgresql://shoprank@127.0.0.1:PORT/shoprank
    QString url() const;
    // A password file libpq reads (mode 0600), for PGPASSFILE.
    QString passFile() const { return m_dir.filePath(QStringLiteral("pgpass")); }

    // The first value of a query, read over a connection of the test's own; invalid when it failed.
    QVariant scalar(const QString &sql) const;

    // Stops the server (fast: connections are cut) and starts it again on the same port and data.
    void stop();
    bool start();

private:
    QStringList asServerUser(const QString &program, const QStringList &arguments) const;
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr) const;

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_problem;
    int m_port = 0;
    bool m_root = false;
    std::unique_ptr<QProcess> m_server;
};

} // namespace shoprank::test
