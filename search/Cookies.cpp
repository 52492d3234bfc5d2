// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Cookies.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <optional>

namespace shoprank {

namespace {

// A cookie's name is an HTTP token.
bool isToken(const QByteArray &name) {
    static const QByteArray separators = "()<>@,;:\\\"/[]?={} \t";
    // The range check already refuses blanks, control characters and bytes above ASCII; the list
    // adds the printable separators. An empty name is refused too, which is how SessionCookies
    // rejects a pair without an equals sign.
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) {
        return c > 0x20 && c < 0x7F && !separators.contains(c);
    });
}

// A value may hold what browsers take (commas, quotes, blanks inside), but nothing that would end the Cookie
// header or the line it is kept on: no control character and no semicolon.
bool isValue(const QByteArray &value) {
    return std::all_of(value.begin(), value.end(), [](char c) {
        // Plain char may be signed, and a byte such as 0xE4 would then be negative and fail the
        // lower bound. An empty value passes; a tab does not, as it would add a field to the kept
        // line.
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b != 0x7F && c != ';';
    });
}

bool isDigits(const QByteArray &text) {
    // Used for the expiry: 0 passes, while an empty field, -1 or more than 20 digits do not.
    return !text.isEmpty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text must be marked with QT_TRANSLATE_NOOP under the same "Session" context where it is
// written, or the translation tools will not find it.
QString said(const char *text) {
    return QCoreApplication::translate("Session", text);
}

// The domain of a cookies.txt line, if it is `host` or a domain `host` belongs to. A bare top-level name
// ("com") is nobody's site.
bool forHost(QByteArray domain, bool subdomains, const std::string &host) {
    // Expects host already in lower case and without its port, as HostWithoutPort returns it; only
    // the domain is normalised here.
    domain = domain.toLower();
    if (domain.startsWith('.'))
        domain = domain.mid(1);
    const std::string d = domain.toStdString();
    if (d == host)
        return true;
    // The added dot makes the match stop at a label: for shop.com, s.shop.com matches and
    // myshop.com does not. Without the subdomains flag only the exact host above counts.
    return subdomains && d.find('.') != std::string::npos && host.size() > d.size() &&
           host.ends_with("." + d);
}

// What readLine made of one line; it fills exactly one of the three.
struct Line {
    std::optional<std::string> kept; // the line as kept, when it is the host's and usable
    bool other = false;              // another site's
    QString problem;                 // why it cannot be used
};

// One cookies.txt line: domain, subdomains, path, secure, expiry, name, value.
Line readLine(QByteArray row, const std::string &host) {
    Line line;
    if (row.endsWith('\r'))
        row.chop(1);
    QByteArray prefix;
    // The mark sits directly before the domain, so it is taken off for the host comparison and put
    // back on the kept line.
    if (row.startsWith("#HttpOnly_")) {
        prefix = "#HttpOnly_";
        row = row.mid(10);
    }
    const QList<QByteArray> f = row.split('\t');
    if (f.size() != 7) {
        line.problem =
            said(QT_TRANSLATE_NOOP("Session", "it is no cookies.txt line (seven fields separated by tabs)"));
        return line;
    }
    // Tested before the other fields, so a malformed cookie of another site is not reported as a
    // problem.
    if (!forHost(f[0], f[1] == "TRUE", host)) {
        line.other = true;
        return line;
    }
    if (!isDigits(f[4]) || !isToken(f[5]) || !isValue(f[6]) || f[2].isEmpty() || !isValue(f[2])) {
        line.problem = said(QT_TRANSLATE_NOOP("Session", "it is no cookie this program can send"));
        return line;
    }
    // Over HTTPS only, whatever the browser noted.
    line.kept = (prefix + f[0] + '\t' + f[1] + '\t' + f[2] + "\tTRUE\t" + f[4] + '\t' + f[5] + '\t' + f[6])
                    .toStdString();
    return line;
}

// The first cookies in the order given win; those past the limit are only counted.
void keep(CookieJar &jar, std::string line) {
    if (jar.lines.size() >= kMaxSessionCookies)
        ++jar.overLimit;
    else
        jar.lines.push_back(std::move(line));
}

void skip(CookieJar &jar, const QString &problem) {
    // Only the first problem is kept as the message, while the count goes on.
    if (jar.skipped++ == 0)
        jar.problem = problem;
}

} // namespace

std::string HostWithoutPort(std::string_view host) {
    // Three forms are told apart: [::1]:8080 gives ::1, Shop.com:443 gives shop.com, and a bare
    // ::1 has more than one colon, so it is left whole.
    if (!host.empty() && host.front() == '[')
        host = host.substr(1, host.find(']') - 1);
    else if (std::count(host.begin(), host.end(), ':') == 1)
        host = host.substr(0, host.find(':'));
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

bool IsLoopbackHost(std::string_view host) {
    const std::string h = HostWithoutPort(host);
    return h == "localhost" || h == "::1" || h.starts_with("127.");
}

bool SessionTravels(const PageLayout &layout, std::string_view host) {
    return layout.scheme == "https" || IsLoopbackHost(host.empty() ? std::string_view(layout.host) : host);
}

Result<CookieJar> SessionCookies(const QByteArray &input, std::string_view host) {
    const std::string target = HostWithoutPort(host);
    CookieJar jar;
    const QByteArray text = input.trimmed();
    // A tab decides the format: cookies.txt separates its fields with tabs, and anything without
    // one is read as a Cookie header.
    if (text.contains('\t')) {
        int others = 0;
        const QList<QByteArray> rows = text.split('\n');
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QByteArray &row = rows[i];
            // A line starting with #HttpOnly_ is a cookie, not a comment, and must get through to
            // readLine.
            if ((row.startsWith('#') && !row.startsWith("#HttpOnly_")) || row.trimmed().isEmpty())
                continue;
            Line line = readLine(row, target);
            if (line.kept)
                keep(jar, std::move(*line.kept));
            else if (line.other)
                ++others;
            else
                skip(jar, said(QT_TRANSLATE_NOOP("Session", "line %1: %2")).arg(i + 1).arg(line.problem));
        }
        // Fails only when nothing was kept; otherwise bad lines are merely counted in the jar. A
        // line for this host that could not be used explains more than the plain "no cookie"
        // message, so it goes first.
        if (jar.lines.empty())
            return Fail(jar.skipped > 0
                            ? jar.problem
                            : said(QT_TRANSLATE_NOOP("Session", "the file holds no cookie for %1"))
                                  .arg(QString::fromStdString(target)));
        return jar;
    }
    QByteArray header = text;
    if (header.toLower().startsWith("cookie:"))
        header = header.mid(7);
    const QList<QByteArray> pairs = header.split(';');
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const QByteArray pair = pairs[i].trimmed();
        // A trailing semicolon leaves an empty part, which is no error, though it still counts in
        // the number a later message names.
        if (pair.isEmpty())
            continue;
        // Split at the first equals sign only, since values may contain more: t=a=b gives the name
        // t and the value a=b.
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? QByteArray() : pair.left(eq).trimmed();
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1).trimmed();
        // Removes one surrounding pair of quotes. The size check keeps a lone quote, which both
        // starts and ends the value, from being taken for a pair.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        if (!isToken(name) || !isValue(value)) {
            skip(jar, said(QT_TRANSLATE_NOOP("Session", "cookie %1 is not name=value")).arg(i + 1));
            continue;
        }
        // The exact host, never its subdomains or its parent domain; over HTTPS only.
        keep(jar, target + "\tFALSE\t/\tTRUE\t0\t" + name.toStdString() + '\t' + value.toStdString());
    }
    if (jar.lines.empty())
        return Fail(jar.skipped > 0
                        ? jar.problem
                        : said(QT_TRANSLATE_NOOP("Session", "no cookie given: paste the Cookie header of a "
                                                            "search page, or a cookies.txt file")));
    return jar;
}

// Runs lines through readLine again, so they are checked against this host and marked secure anew.
// Unlike SessionCookies it does not fail: the jar may come back empty. Lines of other sites are
// dropped without adding to skipped.
CookieJar CookiesFor(const std::vector<std::string> &lines, std::string_view host) {
    const std::string target = HostWithoutPort(host);
    CookieJar jar;
    for (const std::string &row : lines) {
        if ((row.starts_with('#') && !row.starts_with("#HttpOnly_")) ||
            row.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        Line line = readLine(QByteArray::fromStdString(row), target);
        if (line.kept)
            keep(jar, std::move(*line.kept));
        else if (!line.other)
            skip(jar, line.problem);
    }
    return jar;
}

} // namespace shoprank
