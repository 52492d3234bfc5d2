#include "app/TForm1.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ShopRank"));
    shoprank::TForm1 form;
    form.show();
    return QApplication::exec();
}
