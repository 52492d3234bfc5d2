// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Settings.h"

#include "base/SafeSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace shoprank {

// Reads the key=value settings file and changes single settings in it. Reading starts from the
// defaults in Settings, overwrites a field for each key it knows, and stops at the first bad value
// with a failure that names the line. Writing works on the raw lines instead of a parsed form, so
// comments and unknown keys survive. It then reads the edited text back from a temporary file, and
// the real file is replaced once that succeeds. Nothing is kept between calls.
Result<Settings> ReadSettings(const QString &path) {
    Settings settings;
    QFile file(path);
    if (!file.exists())
        return settings;
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    int number = 0;
    // A settings file is a few lines; anything much longer is no settings file.
    while (!file.atEnd() && number < 10000) {
        ++number;
        // The limit bounds the memory a line can take. A longer line arrives in pieces, and each
        // piece counts and is parsed as a line of its own.
        const QString line = QString::fromUtf8(file.readLine(qint64(64) * 1024)).trimmed();
        // Lines without a = are passed over in silence, as are unknown keys further down. A
        // failure is kept for a known key with a bad value.
        if (line.startsWith(u'#') || !line.contains(u'='))
            continue;
        const QString key = line.section(u'=', 0, 0).trimmed();
        const QString value = line.section(u'=', 1).trimmed();
        if (key == QStringLiteral("central")) {
            // A later line wins over an earlier one, so an empty central= also undoes an address
            // set above it.
            settings.central = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        } else if (key == QStringLiteral("central_timeout")) {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            // An empty value or one with a unit, such as 30s, is no integer and is refused here
            // together with 0 and 3601.
            if (!ok || seconds < 1 || seconds > 3600)
                return Fail(QCoreApplication::translate("Settings",
                                                        "%1, line %2: central_timeout is a number of seconds "
                                                        "from 1 to 3600")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(number));
            settings.centralTimeout = std::chrono::seconds(seconds);
        } else if (key == QStringLiteral("alerts_ca")) {
            settings.alertsCa = value;
        } else if (key == QStringLiteral("layout")) {
            settings.layout = value;
        } else if (key == QStringLiteral("layout_feed")) {
            // Layouts come over https only: an address that could be read or changed on the way is refused.
            if (value == QStringLiteral("off") || value.isEmpty()) {
                // The field starts out as the maker's feed, so off has to empty it; leaving it
                // alone would keep the default feed on.
                settings.layoutFeed.clear();
            } else if (!value.startsWith(QStringLiteral("https://")) || value.size() <= 8) {
                return Fail(QCoreApplication::translate(
                                "Settings", "%1, line %2: layout_feed is an https:// address, or off")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(number));
            } else {
                settings.layoutFeed = value;
            }
        } else if (key == QStringLiteral("layout_feed_key")) {
            settings.layoutFeedKey = value;
        } else if (key == QStringLiteral("layout_feed_ca")) {
            settings.layoutFeedCa = value;
        } else if (key == QStringLiteral("pace_ms") || key == QStringLiteral("pace_jitter_ms")) {
            // A pace under the floor would make the marketplace see a robot; it is refused, not raised.
            bool ok = false;
            const int ms = value.toInt(&ok);
            const bool pace = key == QStringLiteral("pace_ms");
            // The two keys differ in their lower bound: pace_ms=99 is refused and 100 is taken,
            // while pace_jitter_ms may be 0, which adds no random wait.
            if (!ok || ms < (pace ? kPaceFloorMs : 0) || ms > 3'600'000)
                return Fail(QCoreApplication::translate("Settings",
                                                        "%1, line %2: %3 is a number of milliseconds from %4 "
                                                        "to 3600000")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(number)
                                .arg(key)
                                .arg(pace ? kPaceFloorMs : 0));
            (pace ? settings.paceMs : settings.paceJitterMs) = ms;
        } else if (key == QStringLiteral("language")) {
            settings.language = LanguageOfCode(value);
            // An empty value passes and counts as no choice of language; a code that is not
            // recognised is a failure.
            if (!settings.language && !value.isEmpty())
                return Fail(QCoreApplication::translate("Settings", "%1, line %2: language is zh_CN or en")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(number));
        }
    }
    return settings;
}

Done WriteSetting(const QString &path, const QString &key, const QString &value) {
    QByteArray text;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        text = file.readAll();
        file.close();
    }
    // The last line that sets the key is the one read; earlier ones are left to the comment they may be.
    QList<QByteArray> lines = text.split('\n');
    // Splitting "a=1\n" gives "a=1" and an empty last piece. Dropping that piece keeps the file
    // from growing by a blank line at each write, and turns an empty or absent file into no lines
    // at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (!line.startsWith(u'#') && line.section(u'=', 0, 0).trimmed() == key)
            at = i;
    }
    const QByteArray setting = (key + u'=' + value).toUtf8();
    // A key that is set is removed or replaced where it stands, so the order of the lines holds.
    // With an empty value and no such line, none of the branches runs.
    if (value.isEmpty() && at >= 0)
        lines.removeAt(at);
    else if (at >= 0)
        lines[at] = setting;
    else if (!value.isEmpty())
        lines.append(setting);
    // With no lines left the file becomes empty, not a single newline.
    const QByteArray written = lines.join('\n') + (lines.isEmpty() ? "" : "\n");
    // What would be written is read first, as the program will read it.
    QTemporaryDir trial;
    const QString trialPath = trial.filePath(QStringLiteral("shoprank.conf"));
    if (Done saved = SaveWhole(trialPath, written); !saved)
        return saved;
    // The whole text is checked, so a bad value already standing under another key stops the write
    // too. The line number in the reason is that of the text that would have been written, and the
    // trial path is exchanged for the real one.
    if (const Result<Settings> read = ReadSettings(trialPath); !read)
        return Fail(QString(read.reason()).replace(trialPath, QDir::toNativeSeparators(path)));
    return SaveWhole(path, written);
}

} // namespace shoprank
