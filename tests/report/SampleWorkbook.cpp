// Not a test: writes a small workbook in Chinese for the README's picture (scripts/screenshot-workbook).
//   build/tests/report_sample FILE.xlsx

#include "report/Workbook.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cmath>
#include <cstdio>

using namespace shoprank;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: report_sample FILE.xlsx\n");
        return 2;
    }
    QTranslator chinese;
    if (!chinese.load(QStringLiteral(":/i18n/shoprank_zh_CN.qm")) ||
        !QCoreApplication::installTranslator(&chinese))
        return 1;

    Report report;
    ReportCheck dress;
    dress.keyword = QStringLiteral("连衣裙 夏季 新款");
    dress.seller = QStringLiteral("小店A");
    dress.group = QStringLiteral("女装");
    dress.competitors = {QStringLiteral("对手店B"), QStringLiteral("对手店C")};
    ReportCheck shirt;
    shirt.keyword = QStringLiteral("T恤 男 短袖");
    shirt.seller = dress.seller;
    shirt.popular = true;
    report.checks = {dress, shirt};

    // Three weeks, mornings and evenings: the rank climbs after a new main picture and paid traffic, with
    // a few searches where the shop was not found.
    const QDateTime start(QDate(2026, 6, 1), QTime(9, 0));
    for (int i = 0; i < 42; ++i) {
        const QDateTime at = start.addDays(i / 2).addSecs(i % 2 ? 10 * 3600 : 0);
        const double trend = 60.0 - 50.0 * (1.0 - std::exp(-i / 14.0)) + 6.0 * std::sin(i * 1.3);
        ReportSearch search;
        search.check = 0;
        search.at = at;
        if (i != 5 && i != 6 && i != 17)
            search.best = int(std::lround(trend));
        if (search.best)
            search.ranks = {*search.best, *search.best + 44};
        search.pagesRead = 5;
        search.ended = QStringLiteral("读完全部页");
        search.machine = QStringLiteral("办公室电脑");
        search.competitorBest = {int(std::lround(18 + 4 * std::sin(i * 0.5))),
                                 i % 9 == 4 ? std::optional<int>() : std::optional<int>(35 + i / 3)};
        report.searches.push_back(search);
        ReportSearch other = search;
        other.check = 1;
        other.best = 90 - i;
        other.competitorBest.clear();
        report.searches.push_back(other);
    }
    for (int c = 0; c < 2; ++c) {
        ReportCheck &check = report.checks[size_t(c)];
        const ReportSearch &newest = report.searches[report.searches.size() - 2 + size_t(c)];
        check.status = newest.best ? ReportStatus::Found : ReportStatus::NotFound;
        check.latestBest = newest.best;
        check.change = {ReportChange::Places, c == 0 ? 3 : -1};
        check.lastChecked = newest.at;
        check.bestEver = c == 0 ? 6 : 49;
        check.bestEverAt = start.addDays(18);
    }
    report.notes = {
        {QDate(2026, 6, 4), ReportNote::Check, 0, {}, QStringLiteral("换主图")},
        {QDate(2026, 6, 9), ReportNote::Group, -1, QStringLiteral("女装"), QStringLiteral("开直通车")},
        {QDate(2026, 6, 15), ReportNote::All, -1, {}, QStringLiteral("降价 10 元")},
    };

    const Done written = WriteWorkbook(QString::fromLocal8Bit(argv[1]), report);
    if (!written) {
        std::fprintf(stderr, "%s\n", written.reason().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
