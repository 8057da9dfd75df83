#include "app/mainwindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TF_Telm2012 window;
    window.show();
    return app.exec();
}
