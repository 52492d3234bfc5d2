// shoprank-cli parse: what ShopRank reads from a saved page, without fetching or keeping anything.

#include "base/ReadAtMost.h"
#include "cli/Runner.h"
#include "gbk/Gbk.h"
#include "gbk/PageCharset.h"
#include "results/ResultExport.h"
#include "results/ResultTable.h"
#include "scrape/ByteText.h"
#include "scrape/CrackLink.h"
#include "scrape/PageFields.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shoprank {

namespace {

// No result page is anywhere near this large; the fetcher refuses larger ones too.
constexpr qint64 kPageFileLimit = 64LL * 1024 * 1024;

QString kindWord(PageKind kind) {
    switch (kind) {
    case PageKind::Results:
        return QStringLiteral("results");
    case PageKind::NoResults:
        return QStringLiteral("no_results");
    case PageKind::Other:
        break;
    }
    return QStringLiteral("other");
}

QString kindText(PageKind kind) {
    switch (kind) {
    case PageKind::Results:
        return QCoreApplication::translate("Parse", "a search result page");
    case PageKind::NoResults:
        return QCoreApplication::translate("Parse", "the page for a keyword without results");
    case PageKind::Other:
        break;
    }
    return QCoreApplication::translate("Parse",
                                       "a page of another kind (no result list, no page form): a login, "
                                       "a verification, an error or a changed layout");
}

} // namespace

int RunParse(const CliOptions &options, Terminal &terminal) {
    QFile file;
    const bool stdinFile = options.file == QStringLiteral("-");
    const bool opened = stdinFile ? file.open(stdin, QIODevice::ReadOnly)
                                  : (file.setFileName(options.file), file.open(QIODevice::ReadOnly));
    if (!opened) {
        terminal.err(QStringLiteral("shoprank-cli: %1: %2\n").arg(options.file, file.errorString()));
        return kBadArguments;
    }
    const Result<QByteArray> bytes = ReadAtMost(file, kPageFileLimit);
    if (!bytes) {
        terminal.err(QStringLiteral("shoprank-cli: %1: %2\n").arg(options.file, bytes.reason()));
        return kBadArguments;
    }
    // A page re-encoded by a browser or a tool is read in the charset it declares.
    const PageCharset charset = DeclaredCharset(*bytes);
    const QByteArray page = PageAsGbk(*bytes, charset);
    const PageKind kind = KindOf(View(page));
    const std::string_view block = ResultBlockOf(View(page));
    const PageCountReading count = PageCountOf(View(page));

    // The items as the table takes them, ranks counted within this page.
    ResultTable table;
    table.setSeller(ToGbk(options.seller));
    const RankedPage read = table.show(block, 1, count.value.value_or(0));
    PageItems items;
    CrackLink(block, items);
    std::size_t noLink = 0, noNick = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        noLink += items.Links[i].empty() ? 1 : 0;
        noNick += items.Nicks[i].empty() ? 1 : 0;
    }
    QString suspectWhy;
    if (read.suspect) {
        if (items.size() == 0)
            suspectWhy =
                QCoreApplication::translate("Parse", "the result list holds no item this program can read");
        else
            suspectWhy = QCoreApplication::translate("Parse", "of %1 items, %2 have no link and %3 no nick")
                             .arg(items.size())
                             .arg(noLink)
                             .arg(noNick);
    }
    const std::vector<int> sellerRanks = read.sellerRanks();
    const QString countText = FromGbk(count.text);

    if (options.format == OutputFormat::Json) {
        QJsonArray ranks;
        for (const int rank : sellerRanks)
            ranks.append(rank);
        QJsonObject reading{
            {QStringLiteral("kind"), kindWord(kind)},
            {QStringLiteral("charset"), CharsetName(charset)},
            {QStringLiteral("page_count"), count.value ? QJsonValue(*count.value) : QJsonValue()},
            {QStringLiteral("page_count_text"), countText},
            {QStringLiteral("items"), int(items.size())},
            {QStringLiteral("suspect"), read.suspect},
            {QStringLiteral("suspect_reason"), suspectWhy},
            {QStringLiteral("seller_ranks"), ranks},
            {QStringLiteral("rows"), QJsonDocument::fromJson(TableJson(table).toUtf8()).array()}};
        terminal.out(QString::fromUtf8(QJsonDocument(reading).toJson(QJsonDocument::Indented)));
    } else {
        if (options.format == OutputFormat::Csv) {
            terminal.out((options.bom ? terminal.byteOrderMark() : QString()) + TableCsv(table));
        } else {
            terminal.out(TableText(table));
        }
        // The reading itself, for a person, beside the rows.
        QString facts = QCoreApplication::translate("Parse", "kind: %1\n").arg(kindText(kind));
        if (charset == PageCharset::Utf8)
            facts += QCoreApplication::translate("Parse", "charset: %1, as the page declares\n")
                         .arg(CharsetName(charset));
        if (kind != PageKind::Other)
            facts += count.value ? QCoreApplication::translate("Parse", "page count: %1\n").arg(*count.value)
                                 : QCoreApplication::translate("Parse", "page count: not a number (\"%1\")\n")
                                       .arg(countText);
        if (kind == PageKind::Results)
            facts += read.suspect ? QCoreApplication::translate("Parse", "suspect: yes, %1\n").arg(suspectWhy)
                                  : QCoreApplication::translate("Parse", "suspect: no\n");
        if (!options.seller.isEmpty()) {
            QStringList ranks;
            for (const int rank : sellerRanks)
                ranks << QString::number(rank);
            facts += ranks.isEmpty()
                         ? QCoreApplication::translate("Parse", "%1: not on this page\n").arg(options.seller)
                         : QCoreApplication::translate("Parse", "%1: rank %2 on this page\n")
                               .arg(options.seller, ranks.join(QStringLiteral(", ")));
        }
        terminal.err(facts);
    }
    if (terminal.outFailed()) {
        terminal.err(
            QCoreApplication::translate("Cli", "shoprank-cli: standard output could not be written: %1\n")
                .arg(terminal.outProblem()));
        return kSearchFailed;
    }
    // The statuses of a search that met this page.
    if (kind == PageKind::NoResults)
        return kNotFound;
    if (kind == PageKind::Other || !count.value)
        return kSearchFailed;
    if (read.suspect)
        return kUncertain;
    return options.seller.isEmpty() || !sellerRanks.empty() ? kFound : kNotFound;
}

} // namespace shoprank
