// SPDX-License-Identifier: GPL-3.0-or-later
// The trend window, offscreen, over a small rank database; and how the main window opens it and tracks
// shops.

#include "trend/TrendWindow.h"
#include "core/Tracker.h"
#include "gbk/Gbk.h"
#include "store/RankStore.h"
#include "store/SharedStore.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/ResultPages.h"
#include "tests/support/WindowHarness.h"
#include "trend/NoteDialog.h"

#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>

using namespace shoprank;
using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

// The check shared by the fixtures and the windows under test. Its seller's name has to match the
// 小店A written into the rank maps, because rows are marked as the seller's own by comparing names.
const Check kCheck(Keyword(u"丁字裤"_s), Seller(u"小店A"_s), Mode::Normal);

// Tracked since long before any search.
void trackedLongAgo(const QString &file, const QString &nick) {
    {
        // The inner block ends the life of both the query and the database handle before the
        // connection is removed. Qt warns about a connection that is removed while still in use,
        // and its queries stop working.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"since"_s);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Zero lies before each of the December 2026 searches, so the fixture does not depend on
        // the clock of the machine running the test. An UPDATE that matches no row also succeeds,
        // so the shop must already be tracked when this runs.
        QVERIFY(q.prepare(u"UPDATE tracked_shops SET since = 0 WHERE nick = ?"_s));
        q.addBindValue(nick);
        QVERIFY(q.exec());
    }
    QSqlDatabase::removeDatabase(u"since"_s);
}

// Searches at 08:00 on four days: found at 12, not found, found at 3 on a page that could not be read
// right, found at 5; a shop tracked all along at 20, 25, -, 9.
void fillFixture(const QString &file) {
    // The store is moved out of the open result and lives until the end of this function, so the
    // database is written and let go before a test opens a window on it.
    RankStore store = std::move(*RankStore::openSqlite(file));
    QVERIFY(store.checkList().track(u"对手"_s));
    trackedLongAgo(file, u"对手"_s);
    // One map per day, from rank to shop. The second day names only the rival, at 25, so the
    // seller is missing from a page that was read; the third names only the seller, so the rival
    // has a gap there.
    const std::vector<std::map<int, QString>> days{{{12, u"小店A"_s}, {20, u"对手"_s}},
                                                   {{25, u"对手"_s}},
                                                   {{3, u"小店A"_s}},
                                                   {{5, u"小店A"_s}, {9, u"对手"_s}}};
    for (std::size_t day = 0; day < days.size(); ++day) {
        // Day 0 becomes 1 December and day 3 becomes 4 December, one search a day, so the order in
        // time is the order of the vector.
        const QDateTime at(QDate(2026, 12, 1 + int(day)), QTime(8, 0), Qt::UTC);
        const auto id = store.searchLog().beginSearch(kCheck, at);
        RankedPage page;
        page.page = 1;
        page.pageCount = 1;
        // Only the third search is marked doubtful. Its rank 3 must therefore be drawn and worded
        // differently from the sure ranks 12 and 5.
        page.suspect = day == 2;
        // A full page of 40 rows is written even when a shop is absent. That makes the absence a
        // real "not found", unlike a search that recorded no page at all.
        for (int rank = 1; rank <= 40; ++rank) {
            const auto shop = days[day].find(rank);
            // Ranks the map does not name go to a filler shop: on the first day 12 and 20 get
            // their own names and the other 38 rows get this one.
            const QString nick = shop == days[day].end() ? u"别家"_s : shop->second;
            page.rows.push_back({rank, nick == u"小店A"_s, nick, u"宝贝 %1"_s.arg(rank),
                                 QStringLiteral("9.90"), QStringLiteral("http://x/")});
        }
        QVERIFY(store.searchLog().recordPage(*id, page));
        QVERIFY(store.searchLog().endSearch(*id, SearchEnd::LastPage, 1, at.addSecs(3)));
    }
}

// Builds a note without an id. The check is filled in only for a note of check scope, and a group
// note needs its group passed in, since the default is empty.
Note noteAt(const QDateTime &at, Note::Scope scope, const QString &text, const QString &group = {}) {
    Note note;
    note.atUtc = at;
    note.scope = scope;
    if (scope == Note::Scope::Check)
        note.check = kCheck;
    note.group = group;
    note.text = text;
    return note;
}

// A search of kCheck at `at`, the seller and other shops at their ranks among 40 rows.
void searchAt(RankStore &store, const QDateTime &at, const std::map<int, QString> &shops) {
    // A search is written in three steps: begin gives the id, the page is recorded under it, and
    // end closes it three seconds later. Unlike fillFixture this never marks a page as doubtful,
    // so its ranks count as sure.
    const auto id = store.searchLog().beginSearch(kCheck, at);
    // The id is checked before it is dereferenced. A failing QVERIFY records the failure and
    // returns from this helper only, not from the test that called it.
    QVERIFY(id.ok());
    RankedPage page;
    page.page = 1;
    page.pageCount = 1;
    for (int rank = 1; rank <= 40; ++rank) {
        const auto shop = shops.find(rank);
        const QString nick = shop == shops.end() ? u"别家"_s : shop->second;
        // The second value says whether the row is the seller's own. It is compared with the
        // seller of kCheck, so the maps passed in need that exact name.
        page.rows.push_back({rank, nick == kCheck.seller(), nick, QStringLiteral("t"), QStringLiteral("1"),
                             QStringLiteral("l")});
    }
    QVERIFY(store.searchLog().recordPage(*id, page));
    QVERIFY(store.searchLog().endSearch(*id, SearchEnd::LastPage, 1, at.addSecs(3)));
}

// Finds the first marker series with this name. Lines are passed over even when their name
// matches, and null comes back when there is none, so callers check it before use where a series
// might be missing.
QScatterSeries *scatterNamed(QChart *chart, const QString &name) {
    for (QAbstractSeries *s : chart->series())
        if (auto *points = qobject_cast<QScatterSeries *>(s); points && points->name() == name)
            return points;
    return nullptr;
}

// Gives -1 when the count cannot be read, so a failed query is never mistaken for an empty table.
int sharedSearches(const PostgresServer &server) {
    const QVariant count = server.scalar(u"SELECT COUNT(*) FROM searches"_s);
    return count.isValid() ? count.toInt() : -1;
}

// Markers and lines both derive from QXYSeries and may carry the same name, so the flag picks
// which kind is wanted. Only the first match is read, and no match gives an empty list, which then
// fails the size checks of the callers.
QList<QPointF> pointsOf(QChart *chart, const QString &name, bool scatter) {
    for (QAbstractSeries *s : chart->series()) {
        auto *xy = qobject_cast<QXYSeries *>(s);
        if (xy && xy->name() == name && (qobject_cast<QScatterSeries *>(s) != nullptr) == scatter)
            return xy->points();
    }
    return {};
}

} // namespace

// Qt Test runs each private slot but init() as a test of its own. Most tests write a database
// through a RankStore, close it, open a window on the same folder and poll loaded() before looking
// at widgets by object name; the others drive the main window or the note dialog. QObject has to
// stay the first base, as moc requires it.
class TrendWindowTest : public QObject, WindowHarness {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. The tests reuse the same file names in the
    // harness folder, so they count on starting from a reset harness.
    void init() { reset(); }

    void chartAndTableShowTheSeriesWithGapsAndUncertainSearches() {
        fillFixture(folder->filePath(u"shoprank.sqlite"_s));
        // The tracker is given the folder, not the file, and finds the database in it. It is
        // declared before the window that uses its stores, so it is destroyed after it.
        Tracker tracker(DataFiles::in(QFileInfo(folder->filePath(u"shoprank.sqlite"_s)).absolutePath()));
        TrendWindow window(tracker.stores(), kCheck);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window reads its data in the background, so being exposed does not mean that it has
        // anything to show. Chart and table are examined only once loaded() is true.
        QTRY_VERIFY(window.loaded());
        QChart *chart = window.chart();

        // The seller: filled markers where found for sure, a hollow one for the uncertain search, and the
        // line broken where the shop was not found.
        const QList<QPointF> found = pointsOf(chart, u"小店A"_s, true);
        // Two, not three: the doubtful rank 3 of the third day belongs to a different series, and
        // the second day has no rank at all.
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].y(), 12.0);
        QCOMPARE(found[1].y(), 5.0);
        int pieces = 0;
        int hollow = 0;
        for (QAbstractSeries *s : chart->series()) {
            auto *line = qobject_cast<QLineSeries *>(s);
            // The seller's line pieces are recognised by their red pen, which keeps the rival's
            // lines out of the count.
            if (line && !qobject_cast<QScatterSeries *>(s) && line->pen().color() == QColor(255, 0, 0))
                ++pieces;
            auto *points = qobject_cast<QScatterSeries *>(s);
            // Hollow means a white fill inside the seller's red border. Both colours are tested,
            // so hollow markers of another shop would not be counted.
            if (points && points->color() == QColor(Qt::white) &&
                points->borderColor() == QColor(255, 0, 0)) {
                hollow += int(points->count());
                QCOMPARE(points->at(0).y(), 3.0);
            }
        }
        QCOMPARE(pieces, 2); // 12 | gap | 3, 5
        QCOMPARE(hollow, 1);
        const QList<QPointF> rival = pointsOf(chart, u"对手"_s, true);
        // The rival is at 20, 25 and 9, with nothing on the third day, so index 2 holds the rank
        // of the fourth search.
        QCOMPARE(rival.size(), 3);
        QCOMPARE(rival[2].y(), 9.0);

        auto *axis = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).constFirst());
        QVERIFY(axis->isReverse()); // rank 1 at the top
        // The range fits the ranks shown (3 to 25), with room beyond both, so no marker is cut in half.
        QVERIFY(axis->min() < 3.0 && axis->min() > 1.0);
        QVERIFY(axis->max() > 25.0 && axis->max() < 30.0);

        auto *table = window.findChild<QTableWidget *>(u"searches"_s);
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->item(0, 1)->text(), u"5"_s); // newest first
        // Rows run from the newest search down, so row 1 is 3 December, the doubtful one; its rank
        // is shown but marked as uncertain.
        QCOMPARE(table->item(1, 1)->text(), u"3（无法确定）"_s);
        QCOMPARE(table->item(2, 1)->text(), u"未找到"_s);
        // The change against the last comparable search: the uncertain one is none, so the last is compared
        // with the day the shop was not found.
        QCOMPARE(table->item(0, 2)->text(), u"新进"_s);
        // The seller was at 12 the day before and is missing here, hence "dropped out". Row 3 is
        // the oldest search and has nothing before it to compare with.
        QCOMPARE(table->item(2, 2)->text(), u"掉出"_s);
        QCOMPARE(table->item(3, 2)->text(), u"首次"_s);

        const QString picture = folder->filePath(u"trend.png"_s);
        // The picture is loaded again from disk, so a file that exists but holds no readable image
        // also fails.
        QVERIFY(window.savePicture(picture));
        QVERIFY(!QImage(picture).isNull());
        const QString csv = folder->filePath(u"trend.csv"_s);
        QVERIFY(window.saveCsv(csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The three leading bytes are the UTF-8 byte order mark, by which spreadsheet programs
        // recognise the encoding of the Chinese text.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "time,best_rank,ranks,pages_read,ended,uncertain,machine,"));
        // One heading line and four searches, each ended by CR LF, the last one included.
        QCOMPARE(bytes.count("\r\n"), 5);
    }

    // A search that read no item at all (it failed, was blocked, hit the sign-in page or a changed page) is
    // a gap marked with what happened: never "not found", never a tracked shop "not in the first 100".
    void aSearchThatReadNothingIsAGapSayingWhatHappened() {
        const QString file = folder->filePath(u"shoprank.sqlite"_s);
        {
            RankStore store = std::move(*RankStore::openSqlite(file));
            // The one search that did read a page, with both shops on it. It is the oldest and
            // gives the table one ordinary row to set against the four gaps.
            searchAt(store, QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC),
                     {{7, u"小店A"_s}, {9, u"对手"_s}});
            const SearchEnd ends[] = {SearchEnd::Failed, SearchEnd::SignedOut, SearchEnd::Blocked,
                                      SearchEnd::LayoutChanged};
            for (int day = 0; day < 4; ++day) {
                const QDateTime at(QDate(2026, 12, 2 + day), QTime(8, 0), Qt::UTC);
                const auto id = store.searchLog().beginSearch(kCheck, at);
                // No page is recorded between begin and end. The first of these searches ends with
                // 0 pages read and the others with 1, so the wording must not depend on the page
                // count being zero.
                QVERIFY(store.searchLog().endSearch(*id, ends[day], day == 0 ? 0 : 1, at.addSecs(3)));
            }
            QVERIFY(store.checkList().track(u"对手"_s)); // tracked after all of them
        }
        Tracker tracker(DataFiles::in(QFileInfo(file).absolutePath()));
        TrendWindow window(tracker.stores(), kCheck);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.loaded());
        auto *table = window.findChild<QTableWidget *>(u"searches"_s);
        QCOMPARE(table->rowCount(), 5);
        // The reverse of the order in which the ends were written, because the table starts with
        // the newest: LayoutChanged of 5 December is row 0 and Failed of 2 December is row 3.
        const QStringList said{u"页面格式已变"_s, u"被拦截"_s, u"需要登录"_s, u"失败"_s};
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(table->item(row, 1)->text(), said[row]);
            QCOMPARE(table->item(row, 3)->text(), u"—"_s); // the rival's column
        }
        // Row 4 is the search of 1 December, which did see the rival. Its rank is kept but marked
        // as older than the tracking.
        QCOMPARE(table->item(4, 3)->text(), u"9（跟踪前）"_s);
        // On the chart: one grey star on the bottom edge for each, and no triangle of the rival.
        int stars = 0;
        int triangles = 0;
        for (QAbstractSeries *series : window.chart()->series())
            if (auto *points = qobject_cast<QScatterSeries *>(series)) {
                if (points->markerShape() == QScatterSeries::MarkerShapeStar)
                    stars += int(points->count());
                if (points->markerShape() == QScatterSeries::MarkerShapeTriangle)
                    triangles += int(points->count());
            }
        QCOMPARE(stars, 4);
        // A triangle would claim that the rival was looked for and was outside the ranks read,
        // which a search without any rows cannot tell.
        QCOMPARE(triangles, 0);
        // The CSV leaves the rival's cell empty there, never ">100".
        const QString csv = folder->filePath(u"trend.csv"_s);
        QVERIFY(window.saveCsv(csv));
        QFile saved(csv);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The whole file is searched, so the mark may not turn up in any column or row.
        QVERIFY(!saved.readAll().contains(">100"));
    }

    void notesAreDrawnListedAddedAndRemoved() {
        const QString file = folder->filePath(u"shoprank.sqlite"_s);
        fillFixture(file);
        {
            RankStore store = std::move(*RankStore::openSqlite(file));
            // Puts the check into the group 女装. Without this the window would have no group, and
            // the note for that group would not belong to it.
            QVERIFY(store.checkList().addCheck(kCheck, u"女装"_s));
            QVERIFY(store.noteBook().add(noteAt(QDateTime(QDate(2026, 12, 2), QTime(10, 0), Qt::UTC),
                                                Note::Scope::Check, u"换主图"_s)));
            QVERIFY(store.noteBook().add(noteAt(QDateTime(QDate(2026, 12, 3), QTime(10, 0), Qt::UTC),
                                                Note::Scope::Group, u"开直通车"_s, u"女装"_s)));
            // The odd one out: same scope and day as the note before it, but another group, so it
            // must stay in the database without being shown.
            QVERIFY(store.noteBook().add(noteAt(QDateTime(QDate(2026, 12, 3), QTime(11, 0), Qt::UTC),
                                                Note::Scope::Group, u"男装上新"_s, u"男装"_s)));
            QVERIFY(store.noteBook().add(noteAt(QDateTime(QDate(2026, 12, 4), QTime(10, 0), Qt::UTC),
                                                Note::Scope::All, u"降价 10 元"_s)));
        }
        Tracker tracker(DataFiles::in(QFileInfo(file).absolutePath()));
        TrendWindowOptions options;
        options.messageBox = [this](const QString &text) { messages << text; };
        QString offeredGroup;
        const QDateTime added(QDate(2026, 12, 4), QTime(12, 0), Qt::UTC);
        // Stands in for the dialog, so no modal window blocks the test. It captures locals by
        // reference, and those are declared before the window, so they outlive it.
        options.askNote = [&](const Check &check, const QString &group) -> std::optional<Note> {
            offeredGroup = group;
            Note note = noteAt(added, Note::Scope::Check, u"加赠品"_s);
            // noteAt fills in kCheck; this replaces it with the check the window handed over, so
            // the note is kept for what the window really shows.
            note.check = check;
            return note;
        };
        TrendWindow window(tracker.stores(), kCheck, options);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.loaded());

        // This check's, its group's and every check's notes; not another group's.
        QCOMPARE(window.notes().size(), std::size_t(3));
        QScatterSeries *marks = scatterNamed(window.chart(), u"备注"_s);
        QVERIFY(marks);
        QCOMPARE(marks->count(), 3);
        // The marks are in order of time, so index 0 is the note of 2 December. Its x value is
        // milliseconds since the epoch, the same scale as the searches.
        QCOMPARE(qint64(marks->at(0).x()),
                 QDateTime(QDate(2026, 12, 2), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
        int lines = 0; // a dated line across the chart for each
        for (QAbstractSeries *s : window.chart()->series())
            if (auto *line = qobject_cast<QLineSeries *>(s); line && !qobject_cast<QScatterSeries *>(s) &&
                                                             line->count() == 2 &&
                                                             line->at(0).x() == line->at(1).x())
                ++lines;
        QCOMPARE(lines, 3);
        // Hovering a mark tells the note.
        emit marks->hovered(marks->at(1), true);
        // Index 1 is the group note of 3 December; the tooltip names the group too, so that its
        // reach is clear.
        QTRY_VERIFY(QToolTip::text().contains(u"开直通车（分组 女装）"_s));

        // Listed among the searches, newest first.
        auto *table = window.findChild<QTableWidget *>(u"searches"_s);
        // Four searches and three notes. From the top: note and search of 4 December, note and
        // search of 3 December, note and search of 2 December, then the search of 1 December,
        // which puts 换主图 in row 4.
        QCOMPARE(table->rowCount(), 7);
        QCOMPARE(table->item(0, 1)->text(), u"备注：降价 10 元（全部关键词）"_s);
        QCOMPARE(table->item(1, 1)->text(), u"5"_s);
        QCOMPARE(table->item(4, 1)->text(), u"备注：换主图"_s);

        // 添加备注…: kept in the database and shown.
        QSignalSpy changed(&window, &TrendWindow::notesChanged);
        // The spy is already listening before the click, so a quick answer is not missed.
        QTest::mouseClick(window.findChild<QPushButton *>(u"addNote"_s), Qt::LeftButton);
        QVERIFY(changed.wait(10000));
        // The first argument of the signal is the error text, empty when the note was kept.
        QCOMPARE(changed.at(0).at(0).toString(), QString());
        QCOMPARE(offeredGroup, u"女装"_s);
        // Both conditions are needed: loaded() alone may still be true for the data from before
        // the note was added.
        QTRY_VERIFY(window.loaded() && window.notes().size() == 4);
        // Noon on 4 December is later than the 10:00 note, so the new one takes row 0 and pushes
        // the others down by one.
        QCOMPARE(table->item(0, 1)->text(), u"备注：加赠品"_s);
        QCOMPARE(scatterNamed(window.chart(), u"备注"_s)->count(), 4);
        // Every column stays as wide as its searches and its heading, and the last one takes the rest of the
        // table's width, as before the note was added.
        int widths = 0;
        for (int c = 0; c < table->columnCount(); ++c)
            widths += table->columnWidth(c);
        // The columns fill the visible width exactly: any more would need a scroll bar and any
        // less would leave a strip empty.
        QCOMPARE(widths, table->viewport()->width());
        // The last column is left out, since it takes whatever width remains instead of fitting
        // its contents.
        for (int c = 0; c + 1 < table->columnCount(); ++c) {
            int needed = table->horizontalHeader()->fontMetrics().horizontalAdvance(
                table->horizontalHeaderItem(c)->text());
            for (int r = 0; r < table->rowCount(); ++r)
                if (table->item(r, c) && table->columnSpan(r, c) == 1)
                    needed =
                        std::max(needed, table->fontMetrics().horizontalAdvance(table->item(r, c)->text()));
            QVERIFY2(table->columnWidth(c) >= needed,
                     qPrintable(u"column %1: %2 < %3"_s.arg(c).arg(table->columnWidth(c)).arg(needed)));
        }

        // Removed: gone from the window and the database.
        QCOMPARE(table->item(5, 1)->text(), u"备注：换主图"_s);
        // The first cell of a note's row carries the note's id as user data, which is how a row is
        // tied to the stored note.
        const QString id = table->item(5, 0)->data(Qt::UserRole).toString();
        QVERIFY(!id.isEmpty());
        window.removeNote(id);
        QVERIFY(changed.wait(10000));
        QTRY_VERIFY(window.loaded() && window.notes().size() == 3);
        // Opened separately from the window's own stores, so the check sees what was really
        // written to the file.
        auto store = RankStore::openSqlite(file);
        QVERIFY(store.ok());
        const auto kept = store->noteBook().all();
        // Four were stored at first, one was added and one removed. The other group's note is
        // still among them, though the window does not show it.
        QCOMPARE(kept->size(), std::size_t(4));
        for (const Note &note : *kept)
            QVERIFY(note.id != id);
        // A failure to keep or remove a note would have reached the message callback.
        QVERIFY(messages.isEmpty());
    }

    void aNoteIsAskedForWithItsTimeScopeAndText() {
        // The dialog is never run; its fields are set directly and note() is read from them, so no
        // event loop is blocked.
        NoteDialog dialog(kCheck, u"女装"_s);
        auto *scope = dialog.findChild<QComboBox *>(u"noteScope"_s);
        auto *text = dialog.findChild<QLineEdit *>(u"noteText"_s);
        auto *at = dialog.findChild<QDateTimeEdit *>(u"noteAt"_s);
        auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QCOMPARE(scope->count(), 3); // this check, its group, every check
        // Two minutes of room cover the seconds cut from the time shown, up to 59, and a slow
        // machine.
        QVERIFY(qAbs(at->dateTime().secsTo(QDateTime::currentDateTime())) < 120);
        // The minute shown is the time kept: no seconds the seller cannot see.
        QCOMPARE(at->dateTime().time().second(), 0);
        // A note needs a text, so OK stays off until there is one.
        QVERIFY(!ok->isEnabled());
        // The spaces around the text are there to be trimmed; note() must return the words alone.
        text->setText(u"  开直通车 "_s);
        QVERIFY(ok->isEnabled());
        scope->setCurrentIndex(1);
        // The field holds local time while the note keeps UTC, so the expected value below is
        // converted in the same way.
        at->setDateTime(QDateTime(QDate(2026, 12, 5), QTime(9, 30)));
        const Note note = dialog.note();
        QCOMPARE(note.scope, Note::Scope::Group);
        QCOMPARE(note.group, u"女装"_s);
        QCOMPARE(note.text, u"开直通车"_s);
        QCOMPARE(note.atUtc, QDateTime(QDate(2026, 12, 5), QTime(9, 30)).toUTC());
        // Back to the first entry: the dialog can be asked again, and the scope chosen at that
        // moment decides what the note refers to.
        scope->setCurrentIndex(0);
        QCOMPARE(dialog.note().check, kCheck);
        // A check of no group offers no group.
        QCOMPARE(NoteDialog(kCheck, QString()).findChild<QComboBox *>(u"noteScope"_s)->count(), 2);
    }

    void theShownCheckIsExportedAsAWorkbook() {
        fillFixture(folder->filePath(u"shoprank.sqlite"_s));
        Tracker tracker(DataFiles::in(QFileInfo(folder->filePath(u"shoprank.sqlite"_s)).absolutePath()));
        const QString path = folder->filePath(u"丁字裤.xlsx"_s);
        // The callback returns this variable by reference capture, so the second save can be sent
        // to another path without a new window.
        QString answer = path;
        TrendWindowOptions options;
        QString asked;
        // Takes the place of the file dialog and keeps what it was offered: the suggested name and
        // the filter.
        options.saveFileName = [&](const QString &, const QString &name, const QString &filter) {
            asked = name + u' ' + filter;
            return answer;
        };
        options.messageBox = [this](const QString &text) { messages << text; };
        TrendWindow window(tracker.stores(), kCheck, options);
        window.show();
        QTRY_VERIFY(window.loaded());
        QSignalSpy saved(&window, &TrendWindow::workbookSaved);
        QTest::mouseClick(window.findChild<QPushButton *>(u"saveWorkbook"_s), Qt::LeftButton);
        // The workbook is written in the background and the signal tells when it is done, so the
        // file is opened only after it.
        QVERIFY(saved.wait(20000));
        QCOMPARE(asked, u"排名走势.xlsx Excel (*.xlsx)"_s);
        // The second argument is the error text, empty on success.
        QCOMPARE(saved.at(0).at(1).toString(), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(2) == "PK"); // a zip, as every .xlsx is
        QVERIFY(messages.isEmpty());

        // A folder that is not there: said, and nothing written.
        answer = folder->filePath(u"no/such/folder/x.xlsx"_s);
        QTest::mouseClick(window.findChild<QPushButton *>(u"saveWorkbook"_s), Qt::LeftButton);
        QVERIFY(saved.wait(20000));
        // The spy keeps both signals, so index 1 is the failed save, and this time the error text
        // must be there.
        QVERIFY(!saved.at(1).at(1).toString().isEmpty());
        // Exactly one message: the first save said nothing and the failure is told once.
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(u"无法导出 Excel"_s));
    }

    // 竞争格局: the shops of the first places, newest search first, who came in and who went.
    void theCompetitionTabSaysWhoEnteredAndLeftTheFirstPlaces() {
        const QString file = folder->filePath(u"shoprank.sqlite"_s);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        {
            RankStore store = std::move(*RankStore::openSqlite(file));
            // Yesterday's first two places are 小熊家居 and 小店A; today's are 花花世界 and 小店A. One shop
            // leaves, one enters and one stays where it was.
            searchAt(store, now.addDays(-1), {{1, u"小熊家居"_s}, {2, u"小店A"_s}});
            searchAt(store, now, {{1, u"花花世界"_s}, {2, u"小店A"_s}});
        }
        Tracker tracker(DataFiles::in(QFileInfo(file).absolutePath()));
        TrendWindow window(tracker.stores(), kCheck);
        window.show();
        QTRY_VERIFY(window.loaded());
        QSignalSpy shown(&window, &TrendWindow::rivalsShown);
        window.findChild<QTabWidget *>(u"views"_s)->setCurrentIndex(1);
        // Only the first two places count. With more, the filler shop from rank 3 on would get a
        // row as well.
        window.findChild<QSpinBox *>(u"rivalTop"_s)->setValue(2);
        QTRY_VERIFY(shown.count() > 0);
        auto *table = window.findChild<QTableWidget *>(u"rivals"_s);
        // Three shops held a first place in either search. The count is polled because the signal
        // already seen may belong to the tab change, before the number of places was set to 2.
        QTRY_COMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 2);
        // Looks a shop up by its row heading, so the test does not depend on the order of rows. A
        // missing shop gives a text that matches no expected value. Column 0 is the newer search.
        const auto cell = [table](const QString &shop, int column) {
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->verticalHeaderItem(row)->text() == shop)
                    return table->item(row, column)->text();
            return u"(no row)"_s;
        };
        QCOMPARE(cell(u"花花世界"_s, 0), u"1 新进"_s);
        QCOMPARE(cell(u"小熊家居"_s, 0), u"掉出"_s);
        QCOMPARE(cell(u"小熊家居"_s, 1), u"1"_s);
        QCOMPARE(cell(u"小店A"_s, 0), u"2"_s);
        // The shop was not there yesterday, which is left blank; only leaving after having been
        // there is called 掉出.
        QCOMPARE(cell(u"花花世界"_s, 1), QString());
    }

    void aShopTrackedLaterShowsItsEarlierRanksMarked() {
        const QString file = folder->filePath(u"shoprank.sqlite"_s);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        {
            RankStore store = std::move(*RankStore::openSqlite(file));
            searchAt(store, now.addDays(-3), {{12, u"小店A"_s}, {20, u"对手"_s}});
            searchAt(store, now.addDays(-2), {{11, u"小店A"_s}});
            // Tracking begins here, at the present moment. The two searches before it lie days
            // back and the two after it are dated one and two minutes ahead, so none can fall on
            // the same instant.
            QVERIFY(store.checkList().track(u"对手"_s));
            searchAt(store, now.addSecs(60), {{10, u"小店A"_s}, {9, u"对手"_s}});
            searchAt(store, now.addSecs(120), {{8, u"小店A"_s}});
        }
        Tracker tracker(DataFiles::in(QFileInfo(file).absolutePath()));
        TrendWindow window(tracker.stores(), kCheck);
        window.show();
        QTRY_VERIFY(window.loaded());

        // The chart: the rank of before as a square on a dashed line, the search of before without it as a
        // triangle on the bottom edge, the search since without it a gap.
        QChart *chart = window.chart();
        QVERIFY(scatterNamed(chart, u"对手"_s));
        // The rival's other series are found by this colour, taken from the chart itself so that
        // the palette may change.
        const QColor rival = scatterNamed(chart, u"对手"_s)->color();
        // Only the rank 9 found since tracking began is an ordinary marker. The extra parentheses
        // keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(pointsOf(chart, u"对手"_s, true),
                 (QList<QPointF>{{double(now.addSecs(60).toMSecsSinceEpoch()), 9}}));
        int squares = 0, triangles = 0, dashed = 0;
        for (QAbstractSeries *s : chart->series()) {
            if (auto *points = qobject_cast<QScatterSeries *>(s)) {
                if (points->borderColor() != rival)
                    continue;
                if (points->markerShape() == QScatterSeries::MarkerShapeRectangle) {
                    squares += int(points->count());
                    // The square is the search three days back, where the rival was at 20.
                    QCOMPARE(points->at(0).y(), 20.0);
                }
                if (points->markerShape() == QScatterSeries::MarkerShapeTriangle) {
                    triangles += int(points->count());
                    // The axis is reversed, so a larger value lies lower: the triangle is below
                    // the worst rank drawn.
                    QVERIFY(points->at(0).y() > 20.0);
                }
            } else if (auto *line = qobject_cast<QLineSeries *>(s);
                       line && line->pen().color() == rival && line->pen().style() == Qt::DashLine) {
                ++dashed;
            }
        }
        QCOMPARE(squares, 1);
        QCOMPARE(triangles, 1);
        // The dashed line belongs to the time before tracking; solid ones of the same colour are
        // not counted.
        QCOMPARE(dashed, 1);

        // The table, newest first, and the CSV.
        auto *table = window.findChild<QTableWidget *>(u"searches"_s);
        QCOMPARE(table->horizontalHeaderItem(3)->text(), u"对手"_s);
        // Rows 0 and 1 are the searches since tracking and rows 2 and 3 those before it. A miss
        // reads differently on each side: plainly not found since, and not in the first 100
        // before.
        QCOMPARE(table->item(0, 3)->text(), u"未找到"_s);
        QCOMPARE(table->item(1, 3)->text(), u"9"_s);
        QCOMPARE(table->item(2, 3)->text(), u"不在前 100 名（跟踪前）"_s);
        QCOMPARE(table->item(3, 3)->text(), u"20（跟踪前）"_s);
        QVERIFY(window.findChild<QLabel *>(u"summary"_s)->text().contains(u"跟踪店铺之前的排名"_s));
        const QString csv = folder->filePath(u"trend.csv"_s);
        QVERIFY(window.saveCsv(csv));
        QFile saved(csv);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(saved.readAll()).split(u"\r\n"_s);
        QVERIFY2(lines[0].endsWith(u",对手,before_tracking"_s), qPrintable(lines[0]));
        // The last column names the shops whose value in this row dates from before they were
        // tracked.
        QVERIFY(lines[1].endsWith(u",20,对手"_s));
        QVERIFY(lines[2].endsWith(u",>100,对手"_s));
        // For searches since tracking that last column is empty, and in the newest one the rank is
        // empty as well, because the rival was not found.
        QVERIFY(lines[3].endsWith(u",9,"_s));
        QVERIFY(lines[4].endsWith(u",,"_s));
    }

    void withASharedStoreTheWindowSendsItsSearchesAndReadsEveryMachines() {
        PostgresServer server;
        // Without a usable PostgreSQL server the test is skipped, not failed.
        if (!server.problem().isEmpty())
            QSKIP(qPrintable(server.problem()));
        // libpq reads the password from the file named here, so it has to be set before the first
        // connection.
        qputenv("PGPASSFILE", server.passFile().toLocal8Bit());
        // Another machine's search, already in the shared store.
        {
            // The other machine has a folder of its own, so its four searches can reach this
            // window only through the shared store.
            QTemporaryDir other;
            fillFixture(other.filePath(u"other.sqlite"_s));
            auto local = RankStore::openSqlite(other.filePath(u"other.sqlite"_s));
            auto shared = OpenSharedStore(*ParseSharedAddress(server.url()));
            QVERIFY(local.ok() && shared.ok());
            // The four searches of the fixture, sent once each.
            QCOMPARE(local->sync().sendUnsentTo(shared->connection()).sent, 4);
        }
        // The configuration is written and closed before the main window is made, so the address
        // is complete on disk by then.
        QFile conf(folder->filePath(u"shoprank.conf"_s));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write((u"central="_s + server.url() + u"\n"_s).toUtf8());
        conf.close();

        FakeMarketplace marketplace(ServePages(SearchPages(1, {{2, u"小店A"_s}})));
        auto form = makeForm(marketplace.host());
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);
        // Sent in the background; the corner says so only when it fails.
        QTRY_COMPARE_WITH_TIMEOUT(sharedSearches(server), 5, 20000);
        QCOMPARE(form->panelText(Panel::Notice), u"ShopRank"_s);

        form->findChild<QAction *>(u"tableTrend"_s)->trigger();
        auto *trend = form->findChild<TrendWindow *>(u"trendWindow"_s);
        QVERIFY(trend);
        QTRY_VERIFY(trend->loaded());
        QCOMPARE(trend->trend()->searches.size(), std::size_t(5)); // four of the other machine, one of this
        QVERIFY(trend->findChild<QLabel *>(u"summary"_s)->text().contains(u"显示共享数据库"_s));

        // The server away: the window goes on, and says so in its corner.
        server.stop();
        // A second search gives the window something to send while the server is down.
        click(*form, "btn1");
        QTRY_VERIFY_WITH_TIMEOUT(form->panelText(Panel::Notice).startsWith(u"共享库未连接"_s), 20000);
        // The lost connection is told in the corner only, with no message box to interrupt the
        // work.
        QVERIFY(messages.isEmpty());
    }

    void theWindowAnswersWhileTheSharedStoreSaysNothing() {
        // A server that takes the connection and never says a word.
        FakeMarketplace silent([](const HttpRequest &) { return HttpReply::silent(); });
        QFile conf(folder->filePath(u"shoprank.conf"_s));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // The address points at the silent server, and the short timeout keeps the wait within the
        // test's own limits.
        conf.write(QStringLiteral("central=postgresql://shoprank@127.0.0.1:%1/shoprank\ncentral_timeout=2\n")
                       .arg(silent.port())
                       .toUtf8());
        conf.close();
        FakeMarketplace marketplace(ServePages(SearchPages(1, {{2, u"小店A"_s}})));
        auto form = makeForm(marketplace.host());
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);

        // 排名走势 opens at once and reads in the background; meanwhile the window answers a click.
        form->findChild<QAction *>(u"tableTrend"_s)->trigger();
        auto *trend = form->findChild<TrendWindow *>(u"trendWindow"_s);
        QVERIFY(trend);
        // Must come right after the trigger, with no event handling in between that could let the
        // reading finish.
        QVERIFY(!trend->loaded());
        auto *popular = child<QCheckBox>(*form, "chk1");
        // Clicks near the left edge, on the box itself, since the middle of a wide check box may
        // lie outside the part that reacts.
        QTest::mouseClick(popular, Qt::LeftButton, {}, QPoint(4, popular->height() / 2));
        QVERIFY(popular->isChecked());
        QVERIFY2(!trend->loaded(), "the click was answered while the store was still waited for");

        // Then the shared store gives up and this machine's own searches are shown.
        QTRY_VERIFY_WITH_TIMEOUT(trend->loaded(), 20000);
        // The one search made here was kept locally, so it can be shown although it never reached
        // the shared store.
        QCOMPARE(trend->trend()->searches.size(), std::size_t(1));
        QVERIFY(trend->findChild<QLabel *>(u"summary"_s)->text().contains(u"无法连接共享数据库"_s));
        QTRY_VERIFY_WITH_TIMEOUT(form->panelText(Panel::Notice).startsWith(u"共享库未连接"_s), 20000);
    }

    void theMainWindowTracksAShopAndOpensTheTrend() {
        const QString seller = u"小店A"_s;
        FakeMarketplace server(ServePages(SearchPages(1, {{4, seller}, {9, u"对手"_s}})));
        auto form = makeForm(server.host());
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);

        // Right-click the row of the other shop: 跟踪此店铺.
        auto *lv1 = child<QTableView>(*form, "lv1");
        // Rank 9 is model row 8, as rows count from 0. The centre of its cell is in the viewport's
        // coordinates, which the context menu request expects.
        const QPoint row9 = lv1->visualRect(lv1->model()->index(8, 1)).center();
        // The signal is raised by name instead of through a real right click, so the test does not
        // hang on how the platform delivers menu events.
        QMetaObject::invokeMethod(lv1, "customContextMenuRequested", Q_ARG(QPoint, row9));
        auto *menu = child<QMenu>(*form, "lvMenu");
        QTRY_VERIFY(menu->isVisible());
        auto *track = form->findChild<QAction *>(u"trackShop"_s);
        QCOMPARE(track->text(), u"跟踪此店铺"_s);
        menu->hide();
        track->trigger();
        // A second store opened on the same file, while the main window is still running, shows
        // that the shop was written at once.
        auto store = RankStore::openSqlite(folder->filePath(u"shoprank.sqlite"_s));
        QVERIFY(store.ok());
        QCOMPARE(store->checkList().trackedShops().valueOr({}), QSet<QString>{u"对手"_s});
        // The action's text is set when the menu is requested, so it has to be asked for again
        // before it can read 取消跟踪.
        QMetaObject::invokeMethod(lv1, "customContextMenuRequested", Q_ARG(QPoint, row9));
        QCOMPARE(track->text(), u"取消跟踪"_s);
        menu->hide();

        form->findChild<QAction *>(u"tableTrend"_s)->trigger();
        auto *trend = form->findChild<TrendWindow *>(u"trendWindow"_s);
        QVERIFY(trend);
        QTRY_VERIFY(trend->isVisible());
        QTRY_VERIFY(trend->loaded());
        QCOMPARE(trend->trend()->check.keyword(), u"丁字裤"_s);
        QCOMPARE(trend->trend()->searches.size(), std::size_t(1));
        QCOMPARE(trend->trend()->searches[0].bestRank(), 4);
        // The shop's line at once, from the search before it was tracked, and marked so.
        QCOMPARE(trend->trend()->tracked.size(), std::size_t(1));
        const TrackedLine &rival = trend->trend()->tracked[0];
        // The entries of a tracked line go by the same index as the searches, so best[0] is the
        // rival's rank in searches[0].
        QCOMPARE(rival.best[0]->rank, 9);
        QVERIFY(BeforeTracking(rival, trend->trend()->searches[0]));
        QCOMPARE(trend->findChild<QTableWidget *>(u"searches"_s)->item(0, 3)->text(), u"9（跟踪前）"_s);
    }
};

// Supplies main() with the application object the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TrendWindowTest)
#include "TrendWindowTest.moc"
