#include "core/Session.h"

#include "base/SafeSave.h"
#include "search/Cookies.h"

#include <QDir>
#include <QFile>

namespace shoprank {

namespace {
const QString kSecretName = QStringLiteral("marketplace-session");
} // namespace

Session::Session(QString dataFolder, SecretStore secrets)
    : m_folder(std::move(dataFolder)), m_secrets(std::move(secrets)) {}

QString Session::stateFile() const {
    return QDir(m_folder).filePath(QStringLiteral("session-accepted.txt"));
}

Done Session::set(const QByteArray &input, const PageLayout &layout, std::string_view host) {
    const Result<std::vector<std::string>> lines = SessionCookieLines(input, layout, host);
    if (!lines)
        return lines.failure();
    if (Done kept = m_secrets.write(kSecretName, QString::fromLatin1(input.trimmed())); !kept)
        return kept;
    QFile::remove(stateFile());
    return {};
}

Done Session::clear() {
    QFile::remove(stateFile());
    return m_secrets.remove(kSecretName);
}

SessionState Session::state() const {
    SessionState state;
    state.where = m_secrets.describe();
    const Result<std::optional<QString>> value = m_secrets.read(kSecretName);
    if (!value)
        state.problem = value.reason();
    state.set = value && value->has_value() && !(*value)->isEmpty();
    QFile file(stateFile());
    if (state.set && file.open(QIODevice::ReadOnly)) {
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(file.read(64)).trimmed(), Qt::ISODate);
        if (at.isValid())
            state.accepted = at;
    }
    return state;
}

std::vector<std::string> Session::cookieLines(const PageLayout &layout, std::string_view host) const {
    const Result<std::optional<QString>> value = m_secrets.read(kSecretName);
    if (!value || !value->has_value())
        return {};
    Result<std::vector<std::string>> lines = SessionCookieLines((*value)->toLatin1(), layout, host);
    return lines ? std::move(*lines) : std::vector<std::string>{};
}

void Session::accepted() {
    (void)SaveWhole(stateFile(), QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + '\n');
}

void Session::update(const std::vector<std::string> &lines) {
    if (lines.empty() || !state().set)
        return;
    QByteArray text = "# Netscape HTTP Cookie File\n";
    for (const std::string &line : lines)
        text += QByteArray::fromStdString(line) + '\n';
    (void)m_secrets.write(kSecretName, QString::fromLatin1(text));
}

} // namespace shoprank
