// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli parse: what ShopRank reads from a saved page, without fetching or keeping anything.

#include "base/ReadAtMost.h"
#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "gbk/Gbk.h"
#include "gbk/PageCharset.h"
#include "results/ResultExport.h"
#include "results/ResultTable.h"
#include "scrape/ByteText.h"
#include "search/Layout.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shoprank {

namespace {

// No result page is anywhere near this large; the fetcher refuses larger ones too.
constexpr qint64 kPageFileLimit = 64LL * 1024 * 1024;

// The untranslated word for JSON. LayoutChanged leaves the switch for the last return, so a value
// that no case names is reported as unreadable too, not as a result page.
QString kindWord(PageKind kind) {
    switch (kind) {
    case PageKind::Results:
        return QStringLiteral("results");
    case PageKind::NoResults:
        return QStringLiteral("no_results");
    case PageKind::SignedOut:
        return QStringLiteral("signed_out");
    case PageKind::Blocked:
        return QStringLiteral("blocked");
    case PageKind::LayoutChanged:
        break;
    }
    return QStringLiteral("layout_changed");
}

// The same cases as kindWord, translated for a person. A new kind needs a case in both, or it
// reads as a changed layout.
QString kindText(PageKind kind) {
    switch (kind) {
    case PageKind::Results:
        return QCoreApplication::translate("Parse", "a search result page");
    case PageKind::NoResults:
        return QCoreApplication::translate("Parse", "the page for a keyword without results");
    case PageKind::SignedOut:
        return QCoreApplication::translate("Parse", "the marketplace's sign-in page");
    case PageKind::Blocked:
        return QCoreApplication::translate("Parse", "the marketplace's verification page");
    case PageKind::LayoutChanged:
        break;
    }
    return QCoreApplication::translate("Parse",
                                       "a page the layout cannot read (no result list, no mark of a keyword "
                                       "without results): a changed layout, or an error page");
}

} // namespace

// Prints what the page holds, then turns the same reading into an exit status. Trouble with the
// file or the layout ends it with kBadArguments before anything reaches standard output.
int RunParse(const CliOptions &options, Terminal &terminal) {
    QFile file;
    if (!OpenInput(file, options.file)) {
        terminal.err(QStringLiteral("shoprank-cli: %1: %2\n").arg(options.file, file.errorString()));
        return kBadArguments;
    }
    // The layout in use, or the file given: what a search would read, or what a new layout reads.
    std::unique_ptr<Tracker> tracker;
    // The built-in layout is just a starting value: both branches below replace it.
    Result<LoadedLayout> given = BuiltInLayout();
    if (!options.layoutFile.isEmpty()) {
        given = LoadLayoutFile(options.layoutFile);
    } else {
        // The tracker is made just for the layout in use. With a layout file given, the page is
        // read without one.
        tracker = TrackerFor(options);
        given = tracker->layoutInUse();
    }
    if (!given) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(given.reason()));
        return kBadArguments;
    }
    const PageLayout &layout = given->layout;
    // The limit, 64 * 1024 * 1024 = 67,108,864 bytes, is put on the reading itself, because
    // standard input has no size that could be tested beforehand.
    const Result<QByteArray> bytes = ReadAtMost(file, kPageFileLimit);
    if (!bytes) {
        terminal.err(QStringLiteral("shoprank-cli: %1: %2\n").arg(options.file, bytes.reason()));
        return kBadArguments;
    }
    // A page re-encoded by a browser or a tool is read in the charset it declares.
    const PageCharset charset = DeclaredCharset(*bytes);
    // From here on the page is GBK, which is why the count's text goes through FromGbk before it
    // is shown. The charset is kept to be reported.
    const QByteArray page = PageAsGbk(*bytes, charset);
    // Already GBK: read as it stands, whatever charset the layout expects of the marketplace's pages.
    PageLayout asGbk = layout;
    // Changed on a copy, as layout refers into given. Left as it was, a layout for UTF-8 pages
    // would have the GBK bytes read as UTF-8.
    asGbk.utf8 = false;
    const PageReading reading = ReadAnswer(asGbk, page, 0, {});
    const PageKind kind = reading.kind;
    // The value is empty when the page count was not a number. The text is kept beside it, so the
    // output can show what stood there instead.
    struct {
        std::optional<int> value;
        std::string text;
    } count{reading.pageCount, reading.pageCountText};
    const std::vector<PageItem> &items = reading.items;

    // The items as the table takes them, ranks counted within this page.
    ResultTable table;
    // Set before the page is shown, since the RankedPage that show returns is where the seller's
    // ranks are read from.
    table.setSeller(options.seller);
    const RankedPage read = table.show(reading, 1);
    // Counted apart, so an item with neither link nor nick is in both: ten items, four without a
    // link and three of those without a nick, give 4 and 3. The numbers serve the explanation;
    // whether the page is suspect is decided by the table.
    std::size_t noLink = 0, noNick = 0;
    for (const PageItem &item : items) {
        noLink += item.link.empty() ? 1 : 0;
        noNick += item.nick.empty() ? 1 : 0;
    }
    QString suspectWhy;
    // The reason stays empty for a page that is not suspect, and JSON then shows it as an empty
    // string. A list without items has its own sentence, as counts out of 0 would explain nothing.
    if (read.suspect) {
        if (items.empty())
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
        // Inside this block the name reading means this object, not the page's reading. A page
        // count that is no number becomes null, with its text beside it. TableJson gives text,
        // which is parsed again so that the rows are nested as an array and not as one long
        // string.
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
        // The rows go to standard output and the facts to standard error, so a CSV sent to a file
        // holds nothing but rows. JSON has the facts inside its object and skips this part.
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
        // The other kinds carry no count worth showing: a sign-in page would just read "not a
        // number".
        if (kind == PageKind::Results || kind == PageKind::NoResults)
            facts += count.value ? QCoreApplication::translate("Parse", "page count: %1\n").arg(*count.value)
                                 : QCoreApplication::translate("Parse", "page count: not a number (\"%1\")\n")
                                       .arg(countText);
        if (kind == PageKind::Results)
            facts += read.suspect ? QCoreApplication::translate("Parse", "suspect: yes, %1\n").arg(suspectWhy)
                                  : QCoreApplication::translate("Parse", "suspect: no\n");
        // Not tied to the kind of page: whenever a seller was given, there is a line on it, even
        // for a page without results.
        if (!options.seller.isEmpty()) {
            QStringList ranks;
            for (const int rank : sellerRanks)
                ranks << QString::number(rank);
            // Ranks 3 and 17 read "rank 3, 17 on this page".
            facts += ranks.isEmpty()
                         ? QCoreApplication::translate("Parse", "%1: not on this page\n").arg(options.seller)
                         : QCoreApplication::translate("Parse", "%1: rank %2 on this page\n")
                               .arg(options.seller, ranks.join(QStringLiteral(", ")));
        }
        terminal.err(facts);
    }
    // Tested before the page is judged, so a lost output is not hidden behind a good status. The
    // message goes to standard error, as standard output is what failed.
    if (terminal.outFailed()) {
        terminal.err(
            QCoreApplication::translate("Cli", "shoprank-cli: standard output could not be written: %1\n")
                .arg(terminal.outProblem()));
        return kSearchFailed;
    }
    // The statuses of a search that met this page.
    if (kind == PageKind::NoResults)
        return kNotFound;
    // NoResults has returned above, before the count is asked for: it is an answer, not a failure.
    // A result page without a readable count fails here along with the other kinds.
    if (kind != PageKind::Results || !count.value)
        return kSearchFailed;
    // Comes before the seller is looked at, so a suspect page gives kUncertain even when the
    // seller was found on it.
    if (read.suspect)
        return kUncertain;
    // Without a seller, a page that could be read is enough. With one, it must have at least one
    // rank.
    return options.seller.isEmpty() || !sellerRanks.empty() ? kFound : kNotFound;
}

namespace {

std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    if (const auto problem = OneArgument(a.positional(), QCoreApplication::translate("CliOptions", "file")))
        return *problem;
    // OneArgument has refused any other number of arguments by now, so front() has an element.
    options.file = a.positional().front();
    return std::nullopt;
}

} // namespace

const CliCommand &ParseCommand() {
    // Built once and then shared. The values go by position, so the nullptr has to stay: it fills
    // the place where the report command has its closing text.
    static const CliCommand command{
        Command::Parse,
        "parse",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli parse [--seller NICK] [--layout LAYOUT] [--format F] FILE\n"
            "\n"
            "Reads a page saved by ShopRank or by a browser (FILE, \"-\": standard input) and prints what\n"
            "ShopRank reads from it: its kind, its page count, its items with their ranks, the seller's "
            "rows,\n"
            "and whether it is suspect and why. Fetches nothing and writes no history. The page is read\n"
            "with the layout in use (shoprank-cli layout show), or with the layout file LAYOUT.\n"),
        {{Opt::Seller}, {Opt::Format}, {Opt::Bom}, {Opt::Layout}, {Opt::History}},
        nullptr,
        readArguments,
        RunParse};
    return command;
}

} // namespace shoprank
