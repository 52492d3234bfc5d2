// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/SystemdUnits.h"

#include "base/SafeSave.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace shoprank {

namespace {

// Turns a schedule into two systemd user units, a oneshot service and the timer that starts it,
// and installs or removes them through systemctl --user. ApplyCheckTimer() chooses between the two
// paths. Installing builds the service text first, so that a refused path or argument ends the
// call before anything is written; then it writes both files, reloads and enables. Removing
// disables the timer, deletes the files and reloads. Both paths take the folder from FolderOf()
// and judge systemctl by the SystemctlCall that RunSystemctl() fills in.
bool IsControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

QString Header() {
    return u"# Written by ShopRank from its schedule; written anew whenever the schedule is saved.\n"_s;
}

// Adds the path to SaveWhole()'s reason, because InstallCheckTimer() hands the failure on as it is
// and writes two files.
Done WriteWhole(const QString &path, const QString &text) {
    if (Done saved = SaveWhole(path, text.toUtf8()); !saved)
        return Fail(QCoreApplication::translate("SystemdUnits", "%1 could not be written: %2")
                        .arg(path, saved.reason()));
    return {};
}

// How a call of systemctl ended.
struct SystemctlCall {
    QString command; // "systemctl --user daemon-reload", to name it
    // Unset means that systemctl exited normally with code 0; the callers test nothing else for
    // success.
    std::optional<QString> failure;
    bool noUserManager = false; // it could not reach a user systemd at all
};

// Blocks the caller. The start, the finish and the wait after a kill each get the whole timeout,
// so with the default 30 s a hanging systemctl can hold the caller for about 90 s.
SystemctlCall RunSystemctl(const UserTimerSettings &settings, const QStringList &arguments) {
    const QStringList all = QStringList{u"--user"_s} + arguments;
    SystemctlCall call;
    // Only the file name is kept, so /usr/bin/systemctl still reads as "systemctl --user
    // daemon-reload" in messages.
    call.command = (QStringList{QFileInfo(settings.systemctl).fileName()} + all).join(u' ');
    const int timeout = static_cast<int>(settings.timeout.count());

    QProcess process;
    process.setProgram(settings.systemctl);
    process.setArguments(all);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(timeout)) {
        call.failure = QCoreApplication::translate("SystemdUnits", "%1 could not be started: %2")
                           .arg(settings.systemctl, process.errorString());
        return call;
    }
    if (!process.waitForFinished(timeout)) {
        // kill() does not wait for the process to end, so it is waited for once more before the
        // QProcess is destroyed on return.
        process.kill();
        process.waitForFinished(timeout);
        // Rounded up, so that a timeout of 1500 ms reads as 2 s and one of 1 ms as 1 s, not 0.
        const int seconds = static_cast<int>((settings.timeout.count() + 999) / 1000);
        call.failure = QCoreApplication::translate("SystemdUnits", "%1 did not finish in time (%2 s).")
                           .arg(call.command, QString::number(seconds));
        return call;
    }
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (process.exitStatus() != QProcess::NormalExit) {
        call.failure = QCoreApplication::translate("SystemdUnits", "%1 crashed: %2")
                           .arg(call.command, said.isEmpty() ? process.errorString() : said);
        return call;
    }
    if (process.exitCode() != 0) {
        // "Failed to connect to bus: No medium found", "Failed to connect to user scope bus via local
        // transport: ...": no systemd runs for this user (a login without one, a container).
        call.noUserManager = said.contains(u"connect to"_s, Qt::CaseInsensitive) &&
                             said.contains(u"bus"_s, Qt::CaseInsensitive);
        // A failure without any output still needs a text here, since an unset failure would be
        // taken for success.
        call.failure =
            said.isEmpty()
                ? QCoreApplication::translate("SystemdUnits", "exit code %1").arg(process.exitCode())
                : said;
    }
    return call;
}

QString FolderOf(const UserTimerSettings &settings) {
    return settings.unitFolder.isEmpty() ? UserUnitFolder() : settings.unitFolder;
}

} // namespace

// An interval of 6 hours gives "*-*-* 00/6:00:00", which is 00, 06, 12 and 18 o'clock. The count
// starts again at midnight: 5 hours gives 00, 05, 10, 15 and 20, and then 00 after only four
// hours.
QStringList OnCalendarExpressions(const Schedule &schedule) {
    if (schedule.kind() == Schedule::Kind::EveryHours)
        return {u"*-*-* 00/%1:00:00"_s.arg(schedule.hours())};
    QStringList expressions;
    // Seconds in a stored time are dropped: 08:30:15 becomes "*-*-* 08:30:00".
    for (const QTime time : schedule.times())
        expressions << u"*-*-* %1:00"_s.arg(time.toString(u"HH:mm"_s));
    return expressions;
}

Result<QString> ExecArgumentWord(const QString &argument) {
    QString word = u"\""_s;
    for (const QChar c : argument) {
        // Tested ahead of IsControl(), which is true for NUL as well and would have it written as
        // \x00.
        if (c.isNull())
            return Fail(QCoreApplication::translate("SystemdUnits",
                                                    "A NUL character cannot be passed to a program."));
        // A raw line feed would end the ExecStart= line in the middle of the word. IsControl()
        // accepts nothing above 0x7f, so two hex digits are enough; a tab becomes \x09.
        if (IsControl(c))
            word += u"\\x%1"_s.arg(static_cast<uint>(c.unicode()), 2, 16, QChar(u'0'));
        else if (c == u'\\' || c == u'"')
            word += QString(u'\\') + c;
        else if (c == u'%' || c == u'$')
            word += QString(2, c);
        else
            word += c;
    }
    return word + u'"';
}

Result<QString> ExecProgramWord(const QString &path) {
    if (!QDir::isAbsolutePath(path))
        return Fail(
            QCoreApplication::translate("SystemdUnits", "systemd needs the program's absolute path, not %1.")
                .arg(path));
    for (const QChar c : path) {
        if (IsControl(c) || c == u'\\' || c == u'"' || c == u'\'')
            return Fail(QCoreApplication::translate(
                            "SystemdUnits",
                            "systemd cannot start a program whose path holds \\, \", ' or control "
                            "characters: %1. Install ShopRank in another folder.")
                            .arg(path));
    }
    // Unlike in ExecArgumentWord(), $ stays single, as no variables are expanded in this place:
    // /opt/50%/a$b becomes "/opt/50%%/a$b".
    QString word = path;
    return u'"' + word.replace(u'%', u"%%"_s) + u'"';
}

Result<QString> CheckServiceText(const Schedule &schedule, const QString &cliPath,
                                 const QString &historyFile) {
    Result<QString> program = ExecProgramWord(cliPath);
    if (!program)
        return program;
    QString command = program.value() + u" batch --notify --scheduled"_s;
    if (!historyFile.isEmpty()) {
        // Option and value share one quoted word, so a path with blanks in it reaches the program
        // as a single argument.
        Result<QString> history = ExecArgumentWord(u"--history="_s + historyFile);
        if (!history)
            return history;
        command += u' ' + history.value();
    }
    if (!schedule.group().isEmpty()) {
        // One word with the option, so a group that starts with "-" is never read as an option itself.
        Result<QString> group = ExecArgumentWord(u"--group="_s + schedule.group());
        if (!group)
            return group;
        command += u' ' + group.value();
    }
    // With Type=oneshot the service counts as starting until the batch exits, so a timer that
    // elapses meanwhile does not start a second run beside it.
    return Header() +
           u"[Unit]\n"
           u"Description=ShopRank: the stored checks, run at their set times\n"
           u"\n"
           u"[Service]\n"
           u"Type=oneshot\n"
           // The messages in Chinese, as in the window.
           u"Environment=LANG=zh_CN.UTF-8\n"
           u"ExecStart="_s +
           command + u'\n';
}

QString CheckTimerText(const Schedule &schedule) {
    QString text = Header() + u"[Unit]\n"
                              u"Description=ShopRank: the times the stored checks run\n"
                              u"\n"
                              u"[Timer]\n"_s;
    // Several OnCalendar= lines add up: the times 08:00 and 20:00 give two lines and two runs a
    // day.
    for (const QString &expression : OnCalendarExpressions(schedule))
        text += u"OnCalendar="_s + expression + u'\n';
    // However many runs were missed, systemd makes up for them with a single one.
    text += u"Persistent=true\n"_s;
    text += u"Unit="_s + kCheckServiceName.toString() + u'\n';
    // "systemctl enable" acts on this section: it links the timer into timers.target, which brings
    // it back whenever the user's systemd starts. Without it the timer would last only as long as
    // the running session.
    text += u"\n"
            u"[Install]\n"
            u"WantedBy=timers.target\n"_s;
    return text;
}

QString UserUnitFolder() {
    // A relative XDG_CONFIG_HOME counts as unset, as the XDG base directories say.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable arrives here as an empty string, which is not absolute either, so both
    // cases fall back to ~/.config.
    if (!QDir::isAbsolutePath(config))
        config = QDir::homePath() + u"/.config"_s;
    return QDir::cleanPath(config + u"/systemd/user"_s);
}

Done InstallCheckTimer(const Schedule &schedule, const QString &cliPath, const UserTimerSettings &settings) {
    const Result<QString> service = CheckServiceText(schedule, cliPath, settings.historyFile);
    if (!service)
        return service.failure();
    const QString folder = FolderOf(settings);
    if (!QDir().mkpath(folder))
        return Fail(
            QCoreApplication::translate("SystemdUnits", "The folder %1 could not be made.").arg(folder));
    // The service goes first: the timer's file is written only once the service it starts is in
    // place.
    if (Done written = WriteWhole(folder + u'/' + kCheckServiceName.toString(), service.value()); !written)
        return written;
    if (Done written = WriteWhole(folder + u'/' + kCheckTimerName.toString(), CheckTimerText(schedule));
        !written)
        return written;

    // The order matters: daemon-reload makes systemd read the files just written, and enable then
    // works on that state. --now also starts the timer in the present session instead of waiting
    // for the next login.
    for (const QStringList &arguments : {QStringList{u"daemon-reload"_s},
                                         QStringList{u"enable"_s, u"--now"_s, kCheckTimerName.toString()}}) {
        const SystemctlCall call = RunSystemctl(settings, arguments);
        if (!call.failure)
            continue;
        // Files of a timer that is not on would only make the program claim it is: they go again.
        QFile::remove(folder + u'/' + kCheckTimerName.toString());
        QFile::remove(folder + u'/' + kCheckServiceName.toString());
        // What happened and what to do, in a line; then systemctl's own words, for whoever asks for them.
        const QString details = u"%1: %2"_s.arg(call.command, *call.failure);
        if (call.noUserManager)
            return Fail(QCoreApplication::translate(
                            "SystemdUnits",
                            "The checks cannot run while ShopRank is closed on this computer: it runs no "
                            "systemd for this user. They run at their times while ShopRank is open; on a "
                            "server, start shoprank-cli batch from cron instead.") +
                        u'\n' + details);
        return Fail(QCoreApplication::translate(
                        "SystemdUnits",
                        "The system timer could not be switched on, so the checks run at their times only "
                        "while ShopRank is open.") +
                    u'\n' + details);
    }
    return {};
}

Done RemoveCheckTimer(const UserTimerSettings &settings) {
    const QString folder = FolderOf(settings);
    const QString timer = folder + u'/' + kCheckTimerName.toString();
    const QString service = folder + u'/' + kCheckServiceName.toString();
    // With neither file there, systemctl is not called at all, so switching the timer off also
    // succeeds on a computer without systemd. One leftover file is enough to go on.
    if (!QFileInfo::exists(timer) && !QFileInfo::exists(service))
        return {};

    // The first systemctl failure is kept and not returned at once, so that the files still get
    // deleted; a later one does not replace it.
    std::optional<SystemctlCall> failed;
    if (QFileInfo::exists(timer)) {
        // Comes before the deletion because systemctl needs the unit's file to disable it. --now
        // also stops the timer that is running.
        SystemctlCall call = RunSystemctl(settings, {u"disable"_s, u"--now"_s, kCheckTimerName.toString()});
        if (call.failure)
            failed = std::move(call);
    }
    // Removed whatever systemctl said: without the files the timer cannot start again at the next login.
    for (const QString &path : {timer, service}) {
        QFile file(path);
        // This failure is returned ahead of any from systemctl, since a file left behind could
        // start the timer again. The timer is deleted first, so if that fails its service is still
        // there too.
        if (file.exists() && !file.remove())
            return Fail(QCoreApplication::translate("SystemdUnits", "%1 could not be removed: %2")
                            .arg(path, file.errorString()));
    }
    // Where no user systemd was reached, a reload would fail the same way and is skipped. After
    // any other failure it still runs, so that systemd forgets the deleted units.
    if (!failed || !failed->noUserManager) {
        SystemctlCall call = RunSystemctl(settings, {u"daemon-reload"_s});
        if (call.failure && !failed)
            failed = std::move(call);
    }

    if (!failed)
        return {};
    if (failed->noUserManager)
        return Fail(QCoreApplication::translate(
                        "SystemdUnits",
                        "No systemd runs for this user (systemctl said: %1). The timer's files were "
                        "removed, so it does not start again.")
                        .arg(*failed->failure));
    return Fail(QCoreApplication::translate("SystemdUnits",
                                            "The timer's files were removed from %1, but \"%2\" failed: %3")
                    .arg(folder, failed->command, *failed->failure));
}

// A schedule that is off, or that runs only in the open window, also clears away units left by an
// earlier installation.
Done ApplyCheckTimer(const Schedule &schedule, const QString &cliPath, const UserTimerSettings &settings) {
    if (schedule.enabled() && schedule.alsoWhenClosed())
        return InstallCheckTimer(schedule, cliPath, settings);
    return RemoveCheckTimer(settings);
}

} // namespace shoprank
