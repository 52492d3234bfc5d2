// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WindowState.h"

#include "base/Vocabulary.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace shoprank {

namespace {

// QSettings takes the part before the slash as the INI section, so "main" and "nick" give
// "main/nick", the entry nick under [main].
QString key(const QString &group, const char *name) {
    return group + u'/' + QLatin1String(name);
}

} // namespace

std::optional<Check> WindowState::lastCheck() const {
    const QSettings file(m_path, QSettings::IniFormat);
    const QString main = QStringLiteral("main");
    // The nick alone decides whether a check is kept; the other entries may be absent and then
    // read as empty or false.
    if (!file.contains(key(main, "nick")))
        return std::nullopt;
    return Check(Keyword(file.value(key(main, "keyword")).toString()),
                 Seller(file.value(key(main, "nick")).toString()),
                 ModeOf(file.value(key(main, "popular")).toBool()),
                 DeviceOfWord(file.value(key(main, "device")).toString()).value_or(Device::Computer));
}

Done WindowState::setLastCheck(const Check &check) {
    const QString main = QStringLiteral("main");
    // Each value is its own write and sync; the first failure ends the loop, and the values before
    // it stay written.
    for (const auto &[name, value] :
         {std::pair{"nick", QVariant(check.seller())}, std::pair{"keyword", QVariant(check.keyword())},
          std::pair{"popular", QVariant(check.popular())},
          std::pair{"device", QVariant(DeviceWord(check.device()))}})
        if (Done written = write(key(main, name), value); !written)
            return written;
    return {};
}

QByteArray WindowState::geometry(const QString &window) const {
    // With no such entry the QVariant is invalid, which toByteArray() turns into an empty array.
    return QSettings(m_path, QSettings::IniFormat).value(key(window, "geometry")).toByteArray();
}

Done WindowState::setGeometry(const QString &window, const QByteArray &geometry) {
    return write(key(window, "geometry"), geometry);
}

Done WindowState::write(const QString &name, const QVariant &value) {
    QSettings file(m_path, QSettings::IniFormat);
    file.setValue(name, value);
    // setValue() only changes memory; sync() writes the file now, so that status() below can
    // report a failed write.
    file.sync();
    switch (file.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return Fail(QCoreApplication::translate("WindowState", "%1 could not be written")
                        .arg(QDir::toNativeSeparators(m_path)));
    case QSettings::FormatError:
        // Leaves the switch for the message below it.
        break;
    }
    return Fail(QCoreApplication::translate("WindowState", "%1 is no settings file that can be read")
                    .arg(QDir::toNativeSeparators(m_path)));
}

} // namespace shoprank
