// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Session.h"

#include "base/SafeSave.h"
#include "search/Cookies.h"
#include "search/Layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <set>

namespace shoprank {

namespace {

// Keeps one marketplace session, a set of cookie lines, as a single text in the secret store and
// picks the lines that may go with a search to a given host. set parses new input and replaces
// what was kept, update merges what came back from the marketplace, and both write through keep.
// cookieLines and update read the text back through kept. The time of the last acceptance lives
// apart, in a file in the data folder that set and clear remove.
const QString kSecretName = QStringLiteral("marketplace-session");
// The first line of a session kept as the marketplace's cookies for one host.
constexpr char kKeptHeader[] = "# ShopRank session: cookies.txt";

// An empty host stands for the layout's own. The port is dropped because cookies are matched by
// host without it.
std::string targetOf(const PageLayout &layout, std::string_view host) {
    return HostWithoutPort(host.empty() ? std::string_view(layout.host) : host);
}

QString said(const char *text) {
    return QCoreApplication::translate("Session", text);
}

// A cookie's place (domain, path, name), whatever its value and expiry.
std::string placeOf(std::string_view line) {
    // The mark is 10 characters long. Left on, it would give one cookie two different places,
    // depending on whether the line carries it.
    if (line.starts_with("#HttpOnly_"))
        line.remove_prefix(10);
    std::string place;
    std::size_t at = 0;
    // A cookies.txt line has seven fields parted by tabs, and 0, 2 and 5 are domain, path and
    // name. The fields d, TRUE, /, TRUE, 0, id, 42 give d, / and id, each followed by a tab.
    for (int field = 0; field < 7 && at <= line.size(); ++field) {
        // With no further tab, find returns npos and min turns that into the line's end. `at` then
        // passes the size and the loop stops, so a short line gives a shorter place and no
        // out-of-range substr.
        const std::size_t end = std::min(line.find('\t', at), line.size());
        if (field == 0 || field == 2 || field == 5)
            place.append(line.substr(at, end - at)).push_back('\t');
        at = end + 1;
    }
    return place;
}

QStringList notesOf(const CookieJar &jar) {
    QStringList notes;
    if (jar.skipped > 0)
        notes << said(QT_TRANSLATE_NOOP("Session", "%1 cookie(s) could not be used and were left out (%2)"))
                     .arg(jar.skipped)
                     .arg(jar.problem);
    if (jar.overLimit > 0)
        notes << said(QT_TRANSLATE_NOOP("Session", "%1 cookie(s) past the first %2 were left out: no site "
                                                   "keeps more"))
                     .arg(jar.overLimit)
                     .arg(kMaxSessionCookies);
    return notes;
}

} // namespace

Session::Session(QString dataFolder, SecretStore secrets)
    : m_folder(std::move(dataFolder)), m_secrets(std::move(secrets)) {}

QString Session::stateFile() const {
    return QDir(m_folder).filePath(QStringLiteral("session-accepted.txt"));
}

Done Session::keep(const std::vector<std::string> &lines) {
    // kept() goes by this first line: with it the lines are taken as they stand, without it the
    // text is parsed as pasted input.
    QByteArray text = QByteArray(kKeptHeader) + '\n';
    for (const std::string &line : lines)
        text += QByteArray::fromStdString(line) + '\n';
    // Latin-1 maps each byte to one character, so toLatin1 in kept() gets the same bytes back.
    return m_secrets.write(kSecretName, QString::fromLatin1(text));
}

std::optional<std::vector<std::string>> Session::kept() const {
    const Result<std::optional<QString>> value = m_secrets.read(kSecretName);
    // A failed read, a missing value and an empty one all count as no session here. state() reads
    // the store itself because it has to tell the failure apart.
    if (!value || !value->has_value() || (*value)->isEmpty())
        return std::nullopt;
    const QByteArray text = (*value)->toLatin1();
    if (!text.startsWith(kKeptHeader)) {
        // Kept as pasted by an earlier version: the built-in marketplace's, never another host's.
        const Result<CookieJar> jar = SessionCookies(text, BuiltInLayout().layout.host);
        // Text that cannot be parsed gives an empty list and not nullopt: a session is there, but
        // it has no line to send.
        return jar ? jar->lines : std::vector<std::string>{};
    }
    std::vector<std::string> lines;
    for (const QByteArray &line : text.split('\n'))
        if (!line.isEmpty() && !line.startsWith(kKeptHeader))
            lines.push_back(line.toStdString());
    return lines;
}

Result<QStringList> Session::set(const QByteArray &input, const PageLayout &layout, std::string_view host) {
    const Result<CookieJar> jar = SessionCookies(input, targetOf(layout, host));
    if (!jar)
        return jar.failure();
    // The acceptance time is removed only after this write has worked, so a failed set does not
    // lose it.
    if (Done kept = keep(jar->lines); !kept)
        return kept.failure();
    QFile::remove(stateFile());
    QStringList notes = notesOf(*jar);
    // Asked after keep, because state() reads the session back from the store and has to find the
    // new one.
    if (const QString unsent = state(layout, host).unsent; !unsent.isEmpty())
        notes << unsent;
    return notes;
}

Done Session::clear() {
    // The time goes whether or not the secret can then be removed; the result speaks for the
    // secret alone.
    QFile::remove(stateFile());
    return m_secrets.remove(kSecretName);
}

SessionState Session::state(const PageLayout &layout, std::string_view host) const {
    SessionState state;
    state.where = m_secrets.describe();
    const Result<std::optional<QString>> value = m_secrets.read(kSecretName);
    if (!value)
        state.problem = value.reason();
    state.set = value && value->has_value() && !(*value)->isEmpty();
    if (!state.set)
        return state;
    QFile file(stateFile());
    if (file.open(QIODevice::ReadOnly)) {
        // Text that is no ISO date leaves `accepted` unset and is not reported as a problem.
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(file.read(64)).trimmed(), Qt::ISODate);
        if (at.isValid())
            state.accepted = at;
    }
    const QString target = QString::fromStdString(targetOf(layout, host));
    // This test has to come first: cookieLines is empty over plain HTTP too, and the user would be
    // told that the session is for another site.
    if (!SessionTravels(layout, host))
        state.unsent = said(QT_TRANSLATE_NOOP("Session", "the layout in use searches %1 over plain HTTP: the "
                                                         "session goes over HTTPS only, so searches go out "
                                                         "without it"))
                           .arg(target);
    else if (cookieLines(layout, host).empty())
        state.unsent =
            said(QT_TRANSLATE_NOOP("Session", "the session is for another site than %1, which the layout in "
                                              "use searches: searches go out without it"))
                .arg(target);
    return state;
}

std::vector<std::string> Session::cookieLines(const PageLayout &layout, std::string_view host) const {
    if (!SessionTravels(layout, host))
        return {};
    const std::optional<std::vector<std::string>> lines = kept();
    return lines ? LinesFor(*lines, layout, host) : std::vector<std::string>{};
}

std::vector<std::string> Session::LinesFor(const std::vector<std::string> &kept, const PageLayout &layout,
                                           std::string_view host) {
    if (!SessionTravels(layout, host))
        return {};
    return CookiesFor(kept, targetOf(layout, host)).lines;
}

void Session::accepted() {
    (void)SaveWhole(stateFile(), QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + '\n');
}

QString Session::update(const std::vector<std::string> &lines, const PageLayout &layout,
                        std::string_view host) {
    // An update does not create a session: when none is kept, for example after clear(), the
    // cookies that came back are dropped.
    const std::optional<std::vector<std::string>> before = kept();
    if (lines.empty() || !before)
        return {};
    const CookieJar now = CookiesFor(lines, targetOf(layout, host));
    if (now.lines.empty())
        return {}; // nothing usable came back: the session stays as it is
    // The cookies the session had come first, with their new values; then what the marketplace added, as far
    // as the limit allows.
    std::set<std::string> had;
    for (const std::string &line : *before)
        had.insert(placeOf(line));
    // If a and b were kept and c, b, a came back, the result is b, a, c. A kept cookie that did
    // not come back is not carried over, and the limit is tested only for the added ones.
    std::vector<std::string> merged;
    for (const std::string &line : now.lines)
        if (had.contains(placeOf(line)))
            merged.push_back(line);
    for (const std::string &line : now.lines)
        if (!had.contains(placeOf(line)) && merged.size() < kMaxSessionCookies)
            merged.push_back(line);
    (void)keep(merged);
    if (now.skipped == 0)
        return {};
    return said(QT_TRANSLATE_NOOP("Session", "%1 cookie(s) the marketplace set could not be kept (%2); the "
                                             "session keeps the others"))
        .arg(now.skipped)
        .arg(now.problem);
}

} // namespace shoprank
