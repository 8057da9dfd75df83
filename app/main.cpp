/*
 * Starts the program: the application object comes first, then the Dutch texts, so that they are
 * in place before the window is made.
 */
#include "app/application.h"
#include "app/mainwindow.h"

#include <QScreen>

int main(int argc, char* argv[]) {
    TelmarisApplication app(argc, argv);
    TelmarisApplication::InstallDutchTranslation(app);
    TF_Telm2012 window;
    // Centred on the screen when first shown.
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
