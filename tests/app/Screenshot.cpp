// Renders the window after a search of the loopback marketplace into a PNG, for the README:
//   build/tests/shoprank_screenshot docs/window.png

#include "app/TForm1.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace shoprank;
using namespace shoprank::test;

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString seller = QStringLiteral("小店A");
    FakeMarketplace server(ServePages(SearchPages(3, {{1, seller}, {6, seller}, {87, seller}})));
    QTemporaryDir folder;
    FormOptions options;
    options.searchHost = server.host();
    options.historyDir = folder.path();
    options.messageBox = [](const QString &) {};
    TForm1 form(options);
    form.show();
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return form.panelText(Panel::Progress) == QStringLiteral("搜索完毕"); },
                         10000))
        return 1;
    QTest::qWait(100);
    return form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
