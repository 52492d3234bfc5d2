#include "cli/CliOptions.h"

#include "gbk/Gbk.h"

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

std::variant<CliOptions, QString> ParseCliArguments(const QStringList &arguments) {
    CliOptions options;
    QStringList positional;
    bool sellerGiven = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (argument == QLatin1String("--")) {
            positional << arguments.mid(i + 1);
            break;
        }
        if (!argument.startsWith(QLatin1String("-")) || argument == QLatin1String("-")) {
            positional << argument;
            continue;
        }
        QString value;
        bool inlineValue = false;
        if (const qsizetype eq = argument.indexOf(u'='); argument.startsWith(QLatin1String("--")) && eq > 0) {
            value = argument.mid(eq + 1);
            argument = argument.left(eq);
            inlineValue = true;
        }
        auto takeValue = [&]() -> std::optional<QString> {
            if (inlineValue)
                return value;
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        const bool flag = argument == QLatin1String("--popular") || argument == QLatin1String("--help") ||
                          argument == QLatin1String("-h") || argument == QLatin1String("--version");
        if (flag && inlineValue)
            return QStringLiteral("%1 takes no value").arg(argument);

        if (argument == QLatin1String("--popular")) {
            options.popular = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (argument == QLatin1String("--version")) {
            options.version = true;
        } else if (argument == QLatin1String("--seller") || argument == QLatin1String("--host") ||
                   argument == QLatin1String("--pages") || argument == QLatin1String("--format") ||
                   argument == QLatin1String("--history")) {
            const auto v = takeValue();
            if (!v)
                return QStringLiteral("%1 needs a value").arg(argument);
            if (argument == QLatin1String("--seller")) {
                options.seller = *v;
                sellerGiven = true;
            } else if (argument == QLatin1String("--host")) {
                if (!IsHostAndPort(*v))
                    return QStringLiteral(
                               "--host takes a host name or address, with an optional :port; not \"%1\"")
                        .arg(*v);
                options.host = v->toStdString();
            } else if (argument == QLatin1String("--pages")) {
                bool ok = false;
                options.pages = v->toInt(&ok);
                if (!ok || options.pages < 1)
                    return QStringLiteral("--pages takes a whole number of at least 1; not \"%1\"").arg(*v);
            } else if (argument == QLatin1String("--format")) {
                if (*v == QLatin1String("table"))
                    options.format = OutputFormat::Table;
                else if (*v == QLatin1String("csv"))
                    options.format = OutputFormat::Csv;
                else if (*v == QLatin1String("json"))
                    options.format = OutputFormat::Json;
                else
                    return QStringLiteral("--format is table, csv or json; not \"%1\"").arg(*v);
            } else {
                if (v->isEmpty())
                    return QStringLiteral("--history needs a file name");
                options.historyFile = *v;
            }
        } else {
            return QStringLiteral("unknown option %1").arg(argument);
        }
    }
    if (options.help || options.version)
        return options;

    if (!sellerGiven)
        return QStringLiteral("--seller NICK is required: the shop to look for");
    if (options.seller.isEmpty())
        return QStringLiteral("the seller nick is empty");
    if (HasControlCharacter(options.seller))
        return QStringLiteral("the seller nick holds a control character (a line break or the like)");
    if (!ToGbkExact(options.seller))
        return QStringLiteral("the seller nick \"%1\" has characters the marketplace (GBK) cannot hold")
            .arg(options.seller);
    if (positional.isEmpty())
        return QStringLiteral("no keyword given");
    if (positional.size() > 1)
        return QStringLiteral("give one keyword; quote a keyword with blanks in it");
    options.keyword = positional.front();
    if (options.keyword.isEmpty())
        return QStringLiteral("the keyword is empty");
    if (HasControlCharacter(options.keyword))
        return QStringLiteral("the keyword holds a control character (a line break or the like)");
    if (!ToGbkExact(options.keyword))
        return QStringLiteral("the keyword \"%1\" has characters the marketplace (GBK) cannot hold")
            .arg(options.keyword);
    return options;
}

} // namespace shoprank
