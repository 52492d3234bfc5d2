// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PostgresServer.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shoprank::test {

namespace {

// Runs a throwaway PostgreSQL cluster by driving the server's own programs as child processes. The
// constructor goes in a fixed order: find the binaries, lay out the folder, initdb, write the
// password file, start the server, createdb. A step found to fail leaves its reason in m_problem
// and ends the sequence. m_root is set before a program is run, because asServerUser reads it for
// both run and start. The port comes from binding a loopback socket to port 0 and reading back the
// kernel's choice; it stays in m_port, so stop followed by start returns to the same address.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Tries the version folders in descending name order, so 16 comes before 15, and takes the first
// that holds bin/initdb. The result is empty when none does or the parent folder does not exist.
QString findBinaries() {
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    for (const QString &version :
         versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
        if (QFile::exists(versions.filePath(version + QStringLiteral("/bin/initdb"))))
            return versions.filePath(version + QStringLiteral("/bin"));
    return {};
}

} // namespace

PostgresServer::PostgresServer() {
    m_bin = findBinaries();
    if (m_bin.isEmpty()) {
        m_problem = QStringLiteral("no PostgreSQL server binaries (Debian package postgresql)");
        return;
    }
    m_root = ::geteuid() == 0;
    const QString data = m_dir.filePath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("socket"));
    // initdb takes the user's password from this file instead of asking for it. Closing it flushes
    // the bytes before the child process reads them.
    QFile password(m_dir.filePath(QStringLiteral("password")));
    password.open(QIODevice::WriteOnly);
    password.write(kPassword);
    password.close();
    if (m_root) {
        // The cluster belongs to nobody, who must reach it through the temporary folder.
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody) {
            m_problem = QStringLiteral("no user nobody to run the server as");
            return;
        }
        // Done before initdb, which already runs as nobody: it reads the password file and fills
        // the data folder. The pgpass file is written later and so stays with the test's own user.
        for (const QString &path :
             {m_dir.path(), data, m_dir.filePath(QStringLiteral("socket")), password.fileName()})
            if (::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
                m_problem = QStringLiteral("cannot hand %1 to nobody").arg(path);
                return;
            }
    }
    QString output;
    // scram-sha-256 makes the server ask for the password on loopback too, so clients need pgpass
    // or PGPASSWORD. Syncing is skipped because the cluster does not outlive the test.
    if (!run(m_bin + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QString::fromLatin1(kUser),
              QStringLiteral("--pwfile=") + password.fileName(), QStringLiteral("--auth=scram-sha-256"),
              QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             &output)) {
        m_problem = QStringLiteral("initdb failed: ") + output;
        return;
    }
    // libpq ignores a password file that group or others can read, so the mode is narrowed before
    // the password goes in.
    QFile pgpass(passFile());
    pgpass.open(QIODevice::WriteOnly);
    pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    m_port = freePort();
    // The fields are host, port, database, user and password. The star matches any database, and
    // the port must be the one start passes to postgres.
    pgpass.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n")
                     .arg(m_port)
                     .arg(QString::fromLatin1(kUser), QString::fromLatin1(kPassword))
                     .toUtf8());
    pgpass.close();
    if (!start())
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess createdb;
    // createdb is an ordinary client, so it runs as the test's own user, without setpriv, and gets
    // the password from its environment.
    environment.insert(QStringLiteral("PGPASSWORD"), QString::fromLatin1(kPassword));
    createdb.setProcessEnvironment(environment);
    createdb.start(m_bin + QStringLiteral("/createdb"),
                   {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                    QString::number(m_port), QStringLiteral("-U"), QString::fromLatin1(kUser),
                    QStringLiteral("shoprank")});
    if (!createdb.waitForFinished(30000) || createdb.exitCode() != 0)
        m_problem =
            QStringLiteral("createdb failed: ") + QString::fromLocal8Bit(createdb.readAllStandardError());
}

// The body runs before the members are destroyed, so the server has been stopped by the time m_dir
// removes the folder it works in.
PostgresServer::~PostgresServer() {
    stop();
}

QString PostgresServer::url() const {
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/shoprank")
        .arg(QString::fromLatin1(kUser))
        .arg(m_port);
}

// The program comes first in the returned list, and callers take it off to start it. The "--" ends
// setpriv's own options, so that -D and the like reach the program.
QStringList PostgresServer::asServerUser(const QString &program, const QStringList &arguments) const {
    if (!m_root)
        return QStringList{program} + arguments;
    return QStringList{QStringLiteral("setpriv"),
                       QStringLiteral("--reuid=nobody"),
                       QStringLiteral("--regid=nogroup"),
                       QStringLiteral("--clear-groups"),
                       QStringLiteral("--"),
                       program} +
           arguments;
}

// Blocks until the program ends, for at most two minutes. Success needs a normal exit with code 0;
// a program that could not be started counts as failed too.
bool PostgresServer::run(const QString &program, const QStringList &arguments, QString *output) const {
    QStringList command = asServerUser(program, arguments);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_dir.path());
    // The list is passed by reference, so start sees it after takeFirst has removed the program,
    // whichever argument is evaluated first.
    process.start(command.takeFirst(), command);
    const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return ok;
}

bool PostgresServer::start() {
    // The Unix socket goes into the test's folder, where the server user may write. With fsync
    // off, data still survives stop and start; only a crash of the machine could lose it.
    QStringList command = asServerUser(
        m_bin + QStringLiteral("/postgres"),
        {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-h"),
         QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-k"),
         m_dir.filePath(QStringLiteral("socket")), QStringLiteral("-c"), QStringLiteral("fsync=off"),
         QStringLiteral("-c"), QStringLiteral("full_page_writes=off")});
    m_server = std::make_unique<QProcess>();
    m_server->setWorkingDirectory(m_dir.path());
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->start(command.takeFirst(), command);
    // This tells only that the process was launched; whether the server answers is found out by
    // the polling below.
    if (!m_server->waitForStarted(10000)) {
        m_problem = QStringLiteral("postgres did not start");
        return false;
    }
    // Ready when it accepts connections.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        if (run(m_bin + QStringLiteral("/pg_isready"),
                {QStringLiteral("-q"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                 QStringLiteral("-p"), QString::number(m_port)}))
            return true;
        if (m_server->state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    m_problem = QStringLiteral("postgres is not ready: ") + QString::fromLocal8Bit(m_server->readAll());
    return false;
}

void PostgresServer::stop() {
    if (!m_server || m_server->state() == QProcess::NotRunning)
        return;
    // SIGINT is PostgreSQL's fast shutdown: clients are cut off, the data stays whole. The server runs as
    // nobody, but setpriv handed over its process: the signal reaches postgres itself.
    ::kill(pid_t(m_server->processId()), SIGINT);
    // Waiting here lets a following start find the port and the data folder released. A server
    // that ignores the signal for 30 seconds is killed.
    if (!m_server->waitForFinished(30000)) {
        m_server->kill();
        m_server->waitForFinished(5000);
    }
}

QVariant PostgresServer::scalar(const QString &sql) const {
    static int connections = 0;
    // Qt keeps connections by name, so each call takes a new one: test-peek-1, then test-peek-2.
    const QString name = QStringLiteral("test-peek-%1").arg(++connections);
    QVariant value;
    {
        // The inner block ends the lives of db and q before removeDatabase, which requires that
        // nothing uses the connection any more. The value is copied out first. A query without
        // rows leaves it invalid, just as a failed one does.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setDatabaseName(QStringLiteral("shoprank"));
        db.setUserName(QString::fromLatin1(kUser));
        db.setPassword(QString::fromLatin1(kPassword));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

} // namespace shoprank::test
