// SPDX-License-Identifier: GPL-3.0-or-later
// What every command's reader says alike.

#include "cli/CliCommand.h"

#include "core/CheckFile.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace shoprank {

bool IsHostAndPort(const QString &text) {
    static const QRegularExpression form(
        QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(?:\\.(?:[A-Za-z0-9](?:[A-Za-z0-9-]"
                       "{0,61}[A-Za-z0-9])?))*"
                       "(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch() || text.size() > 260)
        return false;
    if (match.capturedLength(1) > 0) {
        const int port = match.captured(1).toInt();
        return port >= 1 && port <= 65535;
    }
    return true;
}

std::optional<QString> ReadCheckArguments(const CliArguments &a, CliOptions &options) {
    if (!a.sellerGiven())
        return QCoreApplication::translate("CliOptions", "--seller NICK is required: the shop to look for");
    if (const auto problem =
            OneArgument(a.positional(), QCoreApplication::translate("CliOptions", "keyword")))
        return *problem;
    options.keyword = a.positional().front();
    return CheckTextRefused(options.keyword, KeywordWord());
}

std::optional<QString> OneArgument(const QStringList &positional, const QString &what) {
    if (positional.isEmpty())
        return QCoreApplication::translate("CliOptions", "no %1 given").arg(what);
    if (positional.size() > 1)
        return QCoreApplication::translate("CliOptions", "give one %1; quote one with blanks in it")
            .arg(what);
    return std::nullopt;
}

std::optional<QString> CheckTextRefused(const QString &text, const QString &what) {
    if (Done valid = CheckTextProblem(text, what); !valid)
        return valid.reason();
    return std::nullopt;
}

std::optional<QString> NothingMore(const QStringList &rest) {
    if (rest.isEmpty())
        return std::nullopt;
    return QCoreApplication::translate("CliOptions", "unexpected argument \"%1\"").arg(rest.front());
}

std::vector<OptionUse> WithReadingOptions(std::vector<OptionUse> own) {
    for (const Opt option : {Opt::Format, Opt::Bom, Opt::History, Opt::Db, Opt::Central, Opt::Local})
        own.push_back({option});
    return own;
}

} // namespace shoprank
