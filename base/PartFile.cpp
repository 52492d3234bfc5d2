// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PartFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shoprank {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The part a signal removes: a plain buffer, since a signal handler may only call what is safe there.
std::array<char, 4096> g_partPath{};
std::atomic<bool> g_partActive{false};
struct sigaction g_oldInterrupt {};
struct sigaction g_oldTerminate {};

extern "C" void removePartOnSignal(int signal) {
    if (g_partActive.exchange(false))
        ::unlink(g_partPath.data());
    // Then whatever the signal did before: end the program, or tell the program's own handler.
    ::sigaction(signal, signal == SIGINT ? &g_oldInterrupt : &g_oldTerminate, nullptr);
    ::raise(signal);
}

void watchSignals(const QByteArray &path) {
    if (path.size() >= qsizetype(g_partPath.size()))
        return; // too long to keep here: only the next writer's sweep removes it then
    std::memcpy(g_partPath.data(), path.constData(), std::size_t(path.size()) + 1);
    struct sigaction action {};
    action.sa_handler = removePartOnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &g_oldInterrupt);
    ::sigaction(SIGTERM, &action, &g_oldTerminate);
    g_partActive = true;
}

void unwatchSignals() {
    if (!g_partActive.exchange(false))
        return;
    ::sigaction(SIGINT, &g_oldInterrupt, nullptr);
    ::sigaction(SIGTERM, &g_oldTerminate, nullptr);
}

// The parts of `target` left by writers killed outright: nobody holds them locked any more.
void removeStaleParts(const QFileInfo &target) {
    const QDir folder = target.absoluteDir();
    const QString prefix = u'.' + target.fileName() + u'.';
    for (const QString &name :
         folder.entryList({prefix + QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - 5);
        bool hex = false;
        middle.toUInt(&hex, 16);
        if (middle.size() != 8 || !hex)
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace

Result<QString> RegularFileTarget(const QString &path) {
    QString target = QFileInfo(path).absoluteFilePath();
    // A chain of links is followed as the system follows it, to the file at its end (which need not exist).
    for (int hop = 0; QFileInfo(target).isSymLink(); ++hop) {
        if (hop == 40)
            return Fail(QCoreApplication::translate("PartFile", "%1: too many symbolic links")
                            .arg(QDir::toNativeSeparators(path)));
        target = QFileInfo(target).symLinkTarget();
    }
    struct stat info {};
    if (::stat(QFile::encodeName(target).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return Fail(QCoreApplication::translate(
                        "PartFile",
                        "%1 is no plain file (a device, a pipe, a socket or a folder); give the name "
                        "of a file to write")
                        .arg(QDir::toNativeSeparators(path)));
    return target;
}

Result<std::unique_ptr<PartFile>> PartFile::Create(const QString &target) {
    const QFileInfo info(target);
    removeStaleParts(info);
    int error = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name =
            info.absolutePath() + QStringLiteral("/.%1.%2.part")
                                      .arg(info.fileName())
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray encoded = QFile::encodeName(name);
        const int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = errno;
            if (error == EEXIST)
                continue;
            break;
        }
        ::flock(fd, LOCK_EX);
        watchSignals(encoded);
        return std::unique_ptr<PartFile>(new PartFile(name, info.absoluteFilePath(), fd));
    }
    return Fail(systemError(error));
}

PartFile::~PartFile() {
    unwatchSignals();
    if (!m_committed)
        ::unlink(QFile::encodeName(m_path).constData());
    if (m_fd >= 0)
        ::close(m_fd);
}

Done PartFile::commit() {
    // The part was written under its name by whoever wrote it: flushed through a descriptor of that name.
    const QByteArray part = QFile::encodeName(m_path);
    const int written = ::open(part.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (written < 0)
        return Fail(systemError(errno));
    const bool synced = ::fsync(written) == 0;
    const int syncError = errno;
    ::close(written);
    if (!synced)
        return Fail(systemError(syncError));
    if (std::rename(part.constData(), QFile::encodeName(m_target).constData()) != 0)
        return Fail(systemError(errno));
    m_committed = true;
    unwatchSignals();
    const int folder = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return {};
}

} // namespace shoprank
