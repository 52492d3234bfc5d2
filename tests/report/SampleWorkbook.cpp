// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test: writes a small workbook in Chinese for the README's picture (scripts/screenshot-workbook), the
// way the program writes one: from a rank database, through the core.
//   build/tests/report_sample FILE.xlsx

#include "core/StoreWorkbook.h"
#include "gbk/Gbk.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>

#include <cmath>
#include <cstdio>
#include <map>

using namespace shoprank;

namespace {

// One search: the shops at their ranks, on pages of 44.
bool Search(RankStore &store, const Check &check, const QDateTime &at, const std::map<int, QString> &shops) {
    const auto id = store.searchLog().beginSearch(check, at);
    if (!id)
        return false;
    RankedPage page;
    page.page = 1;
    page.pageCount = 5;
    for (const auto &[rank, nick] : shops)
        page.rows.push_back({rank, nick == check.seller(), nick, QStringLiteral("宝贝"),
                             QStringLiteral("39.90"), QStringLiteral("http://x/")});
    return store.searchLog().recordPage(*id, page) &&
           store.searchLog().endSearch(*id, SearchEnd::LastPage, 5, at.addSecs(20));
}

} // namespace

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
    QTemporaryDir dir;
    auto store = RankStore::openSqlite(dir.filePath(QStringLiteral("shoprank.sqlite")));
    if (!store)
        return 1;

    const QString seller = QStringLiteral("小店A");
    const Check dress(Keyword(QStringLiteral("连衣裙 夏季 新款")), Seller(seller), Mode::Normal);
    const Check shirt(Keyword(QStringLiteral("T恤 男 短袖")), Seller(seller), Mode::Popular);
    (void)store->checkList().addCheck(dress, QStringLiteral("女装"));
    (void)store->checkList().addCheck(shirt);
    (void)store->checkList().track(QStringLiteral("对手店B"));
    (void)store->checkList().track(QStringLiteral("对手店C"));

    // Three weeks, mornings and evenings: the rank climbs after a new main picture and paid traffic, with
    // a few searches where the shop was not found.
    const QDateTime start(QDate(2026, 6, 1), QTime(9, 0));
    for (int i = 0; i < 42; ++i) {
        const QDateTime at = start.addDays(i / 2).addSecs(i % 2 ? 10 * 3600 : 0);
        const double trend = 60.0 - 50.0 * (1.0 - std::exp(-i / 14.0)) + 6.0 * std::sin(i * 1.3);
        std::map<int, QString> shops;
        if (i != 5 && i != 6 && i != 17)
            shops[int(std::lround(trend))] = seller;
        shops.emplace(int(std::lround(18 + 4 * std::sin(i * 0.5))), QStringLiteral("对手店B"));
        if (i % 9 != 4)
            shops.emplace(35 + i / 3, QStringLiteral("对手店C"));
        if (!Search(*store, dress, at, shops) || !Search(*store, shirt, at.addSecs(60), {{90 - i, seller}}))
            return 1;
    }
    const auto note = [&](int day, Note::Scope scope, const QString &text) {
        Note n;
        n.atUtc = start.addDays(day).addSecs(-3600).toUTC();
        n.scope = scope;
        if (scope == Note::Scope::Check)
            n.check = dress;
        if (scope == Note::Scope::Group)
            n.group = QStringLiteral("女装");
        n.text = text;
        (void)store->noteBook().add(n);
    };
    note(3, Note::Scope::Check, QStringLiteral("换主图"));
    note(8, Note::Scope::Group, QStringLiteral("开直通车"));
    note(14, Note::Scope::All, QStringLiteral("降价 10 元"));

    const Done written = WriteReport(QString::fromLocal8Bit(argv[1]), *store, {});
    if (!written) {
        std::fprintf(stderr, "%s\n", written.reason().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
