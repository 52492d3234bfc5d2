// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli track: the shops whose rows every search keeps, as the window's 跟踪此店铺 keeps them.

#include "cli/Runner.h"
#include "format/SafeText.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>

namespace shoprank {

using namespace Qt::StringLiterals;

int RunTrack(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    RankStore *store = tracker->store();
    auto cannot = [&](const QString &why) {
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), why);
    };
    if (!store)
        return cannot(tracker->storeProblem());
    switch (options.trackAction) {
    case TrackAction::Add:
        if (Done done = store->checkList().track(options.seller); !done)
            return cannot(done.reason());
        terminal.err(QCoreApplication::translate("Cli", "tracked: %1\n").arg(options.seller));
        return kFound;
    case TrackAction::Remove:
        if (Done done = store->checkList().untrack(options.seller); !done)
            return cannot(done.reason());
        terminal.err(QCoreApplication::translate("Cli", "no longer tracked: %1\n").arg(options.seller));
        return kFound;
    case TrackAction::List:
        break;
    }
    const auto shops = store->checkList().trackedSince();
    if (!shops)
        return cannot(shops.reason());
    QString text;
    std::vector<QStringList> rows{
        {QCoreApplication::translate("Cli", "shop"), QCoreApplication::translate("Cli", "tracked since")}};
    for (const auto &[nick, since] : *shops) {
        const QString when =
            since.isValid() ? since.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s) : QString();
        if (options.format == OutputFormat::Json)
            text += JsonLine(QJsonObject{{u"shop"_s, nick}, {u"since"_s, when}});
        else
            rows.push_back({nick, when});
    }
    if (options.format == OutputFormat::Csv)
        for (const QStringList &row : rows)
            text += CsvRecord(row);
    else if (options.format != OutputFormat::Json)
        text = TextTable(rows);
    terminal.out(text);
    return kFound;
}

} // namespace shoprank
