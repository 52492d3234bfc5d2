#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace shoprank {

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
        const QString line = QString::fromUtf8(file.readLine(qint64(64) * 1024)).trimmed();
        if (line.startsWith(u'#') || !line.contains(u'='))
            continue;
        const QString key = line.section(u'=', 0, 0).trimmed();
        const QString value = line.section(u'=', 1).trimmed();
        if (key == QStringLiteral("central")) {
            settings.central = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        } else if (key == QStringLiteral("central_timeout")) {
            bool ok = false;
            const int seconds = value.toInt(&ok);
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
        } else if (key == QStringLiteral("pace_ms") || key == QStringLiteral("pace_jitter_ms")) {
            // A pace under the floor would make the marketplace see a robot; it is refused, not raised.
            bool ok = false;
            const int ms = value.toInt(&ok);
            const bool pace = key == QStringLiteral("pace_ms");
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
            if (!settings.language && !value.isEmpty())
                return Fail(QCoreApplication::translate("Settings", "%1, line %2: language is zh_CN or en")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(number));
        }
    }
    return settings;
}

} // namespace shoprank
