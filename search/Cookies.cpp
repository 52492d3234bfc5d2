#include "search/Cookies.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>

namespace shoprank {

namespace {

// A cookie's name is an HTTP token; its value has no blank, quote, comma, semicolon, backslash or control.
bool isToken(const QByteArray &name) {
    static const QByteArray separators = "()<>@,;:\\\"/[]?={} \t";
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) {
        return c > 0x20 && c < 0x7F && !separators.contains(c);
    });
}

bool isValue(const QByteArray &value) {
    return std::all_of(value.begin(), value.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b > 0x20 && b < 0x7F && c != '"' && c != ',' && c != ';' && c != '\\';
    });
}

std::string hostWithoutPort(std::string_view host) {
    return std::string(host.substr(0, host.find(':')));
}

std::string line(const std::string &host, bool secure, const QByteArray &expires, const QByteArray &name,
                 const QByteArray &value) {
    // The exact host, never its subdomains or its parent domain.
    return host + "\tFALSE\t/\t" + (secure ? "TRUE" : "FALSE") + '\t' + expires.toStdString() + '\t' +
           name.toStdString() + '\t' + value.toStdString();
}

QString said(const char *text) {
    return QCoreApplication::translate("Session", text);
}

} // namespace

Result<std::vector<std::string>> SessionCookieLines(const QByteArray &input, const PageLayout &layout,
                                                    std::string_view host) {
    const std::string target = hostWithoutPort(host.empty() ? std::string_view(layout.host) : host);
    const bool https = layout.scheme == "https";
    std::vector<std::string> lines;
    const QByteArray text = input.trimmed();
    if (text.contains('\t')) {
        // cookies.txt: domain, subdomains, path, secure, expiry, name, value.
        const QList<QByteArray> rows = text.split('\n');
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QByteArray row = rows[i];
            if (row.endsWith('\r'))
                row.chop(1);
            if (row.startsWith("#HttpOnly_"))
                row = row.mid(10);
            else if (row.startsWith('#') || row.trimmed().isEmpty())
                continue;
            const QList<QByteArray> f = row.split('\t');
            if (f.size() != 7)
                return Fail(
                    said(QT_TRANSLATE_NOOP("Session",
                                           "line %1 is no cookies.txt line (seven fields separated by tabs)"))
                        .arg(i + 1));
            QByteArray domain = f[0].toLower();
            const bool subdomains = f[1] == "TRUE";
            if (domain.startsWith('.'))
                domain = domain.mid(1);
            bool ok = false;
            f[4].toLongLong(&ok);
            if (!ok || !isToken(f[5]) || !isValue(f[6]))
                return Fail(said(QT_TRANSLATE_NOOP("Session", "line %1 is no cookie this program can send"))
                                .arg(i + 1));
            const std::string d = domain.toStdString();
            const bool forHost =
                d == target || (subdomains && target.size() > d.size() && target.ends_with("." + d));
            if (forHost)
                lines.push_back(line(target, https || f[3] == "TRUE", f[4], f[5], f[6]));
        }
        if (lines.empty())
            return Fail(said(QT_TRANSLATE_NOOP("Session", "the file holds no cookie for %1"))
                            .arg(QString::fromStdString(target)));
        return lines;
    }
    QByteArray header = text;
    if (header.toLower().startsWith("cookie:"))
        header = header.mid(7);
    const QList<QByteArray> pairs = header.split(';');
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const QByteArray pair = pairs[i].trimmed();
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? QByteArray() : pair.left(eq).trimmed();
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        if (!isToken(name) || !isValue(value))
            return Fail(said(QT_TRANSLATE_NOOP("Session", "cookie %1 is not name=value")).arg(i + 1));
        lines.push_back(line(target, https, "0", name, value));
    }
    if (lines.empty())
        return Fail(said(QT_TRANSLATE_NOOP(
            "Session", "no cookie given: paste the Cookie header of a search page, or a cookies.txt file")));
    return lines;
}

} // namespace shoprank
