// The yardstick for the window's start: an empty Qt window of the main window's size, nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty window"));
    window.setFixedSize(824, 692);
    window.show();
    return QApplication::exec();
}
