// SPDX-License-Identifier: GPL-3.0-or-later
// The windows under a screen reader: accessibility on, as under Orca, with a reader on a private
// accessibility bus reading the windows' trees (roles, names, extents, states, the tables' sizes, headers
// and cells) while searches and runs of the list refill the tables. The program must answer it and never
// crash (Qt 6.4's bridge did, asked for a cell of a table just emptied).
//
// The program makes its own desktop before Qt starts: an X server (Xvfb), a session bus and the
// accessibility bus launcher on it, the way a desktop session has them.

#include "core/ListRun.h"
#include "gui/AccessibleItemViews.h"
#include "overview/OverviewWindow.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"

#include "tests/support/WindowHarness.h"
#include <QLibraryInfo>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

using namespace shoprank;
using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

// What the test starts before QApplication, and stops after it.
struct Desktop {
    QProcess xvfb;
    QProcess bus;
    QProcess launcher;
    QString problem;

    bool start() {
        const QString launcherPath = u"/usr/libexec/at-spi-bus-launcher"_s;
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty() || !QFile::exists(launcherPath)) {
            problem = u"Xvfb or at-spi-bus-launcher is not installed"_s;
            return false;
        }
        // A display number of this process's own, so that parallel tests never meet.
        for (int n = 100 + getpid() % 400, tries = 0; tries < 20; ++n, ++tries) {
            if (QFile::exists(u"/tmp/.X%1-lock"_s.arg(n)))
                continue;
            xvfb.start(u"Xvfb"_s,
                       {u":%1"_s.arg(n), u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s, u"1366x768x24"_s});
            xvfb.waitForStarted();
            for (int wait = 0; wait < 100 && xvfb.state() == QProcess::Running; ++wait) {
                if (QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(n))) {
                    qputenv("DISPLAY", u":%1"_s.arg(n).toLatin1());
                    break;
                }
                QThread::msleep(50);
            }
            if (!qgetenv("DISPLAY").isEmpty() && xvfb.state() == QProcess::Running)
                break;
            xvfb.kill();
            xvfb.waitForFinished();
        }
        if (xvfb.state() != QProcess::Running) {
            problem = u"Xvfb did not start"_s;
            return false;
        }
        bus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address"_s});
        if (!bus.waitForReadyRead(10'000)) {
            problem = u"dbus-daemon did not start"_s;
            return false;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
        launcher.start(launcherPath, {u"--launch-immediately"_s});
        return launcher.waitForStarted(10'000);
    }
    ~Desktop() {
        for (QProcess *p : {&launcher, &bus, &xvfb}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
        }
    }
};

} // namespace

class AccessibilityTest : public QObject, WindowHarness {
    Q_OBJECT

    // A screen reader reading every window of the program, over and over, until stopped.
    QProcess reader;
    int m_walks = 0;

    // How many whole readings of the program the reader has made so far.
    int walks() {
        while (reader.canReadLine())
            if (reader.readLine().startsWith("walk "))
                ++m_walks;
        return m_walks;
    }
    // Waits for the reader to read the whole program once more, from its start.
    void readAgain() {
        const int before = walks();
        QTRY_VERIFY_WITH_TIMEOUT(walks() > before + 1, 30'000);
    }

private slots:
    void init() { reset(); }

    void searchesWhileAScreenReaderReadsTheWindows() {
        // Our own tables' accessibility stands in on the Qt whose bridge crashed (6.4, Debian 12's) and
        // below; later ones read the views through Qt's own. Either way the reader walks the windows whole.
        QCOMPARE(ItemViewsNeedOurAccessibility(), QLibraryInfo::version() < QVersionNumber(6, 5, 0));
        // Page 1 of every search takes a while, so the table stands empty, as between 查询 and the first
        // answer, while the reader asks for its cells.
        const auto serve = ServePages(SearchPages(2, {{50, u"小店A"_s}}));
        FakeMarketplace server([&serve](const HttpRequest &request) {
            HttpReply reply = serve(request);
            if (!request.query("s"))
                reply.delayMs = 400;
            return reply;
        });
        reader.setProcessChannelMode(QProcess::MergedChannels);
        reader.start(u"/usr/bin/python3"_s, {QStringLiteral(A11Y_READER)});
        QVERIFY(reader.waitForStarted(10'000));
        auto form = makeForm(server.host());
        readAgain();

        auto *lv1 = child<QTableView>(*form, "lv1");
        for (int search = 0; search < 4; ++search) {
            // As a seller reading the table: a row chosen, the table focused.
            if (lv1->model()->rowCount() > 0) {
                lv1->setFocus();
                lv1->selectRow(search);
            }
            click(*form, "btn1");
            QTRY_VERIFY_WITH_TIMEOUT(idle(*form), 20'000);
        }
        readAgain();

        // 我的关键词 runs its list while the reader reads it too.
        for (const QString &keyword : {u"连衣裙"_s, u"短裙"_s})
            QVERIFY(form->tracker().store()->checkList().addCheck(
                Check(Keyword(keyword), Seller(u"小店A"_s), Mode::Normal)));
        click(*form, "btn5");
        QTRY_VERIFY(form->overview() && form->overview()->isVisible());
        for (int run = 0; run < 2; ++run) {
            QSignalSpy finished(&form->tracker().listRun(), &ListRun::finished);
            click(*form->overview(), "runAll");
            QVERIFY(finished.wait(20'000));
        }
        readAgain();
        reader.kill();
        reader.waitForFinished();

        // What a reader is told of the table: its size, headers and cells, and a cell that is not there
        // answered as such rather than with nothing.
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(lv1);
        QVERIFY(table && table->tableInterface());
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->tableInterface()->rowCount(), 80);
        QCOMPARE(table->tableInterface()->columnCount(), 5);
        QAccessibleInterface *title = table->tableInterface()->cellAt(49, 2);
        QCOMPARE(title->text(QAccessible::Name),
                 form->table().data(form->table().index(49, 2), Qt::DisplayRole).toString());
        QCOMPARE(title->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
                 form->table().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString());
        QCOMPARE(table->indexOfChild(title), 50 * 6 + 3);
        QCOMPARE(table->child(50 * 6 + 3), title);
        QAccessibleInterface *gone = table->tableInterface()->cellAt(5000, 0);
        QVERIFY(gone && gone->tableCellInterface());
        QVERIFY(gone->state().invalid);
        QCOMPARE(gone->tableCellInterface()->rowExtent(), 1);
    }
};

int main(int argc, char **argv) {
    Desktop desktop;
    if (!desktop.start()) {
        qWarning("skipped: %s", qPrintable(desktop.problem));
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AccessibilityTest.moc"
