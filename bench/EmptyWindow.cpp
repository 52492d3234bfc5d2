// SPDX-License-Identifier: GPL-3.0-or-later
// The yardsticks for the window's start: an empty Qt window of the main window's size, nothing else; with
// --label, the same window showing one Chinese label in the windows' font, so the cost of loading a CJK
// font is in the yardstick too.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty window"));
    window.setFixedSize(824, 692);
    if (label) {
        QFont::insertSubstitutions(QStringLiteral("宋体"),
                                   {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                                    QStringLiteral("Droid Sans Fallback")});
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(12);
        auto *text = new QLabel(QStringLiteral("宝贝排名查询"), &window);
        text->setFont(font);
        text->move(12, 12);
    }
    window.show();
    return QApplication::exec();
}
