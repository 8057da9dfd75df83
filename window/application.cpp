/*
 * Sets the program's identity, routes exceptions from event handlers to reportError and installs
 * Dutch texts; the translation is a separate static step that works on whatever application object
 * it is given.
 */
#include "window/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <exception>

TelmarisApplication::TelmarisApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Telmaris Prijsvraag"));
    setApplicationVersion(Version());
    setDesktopFileName(QStringLiteral("example.telmaris.Prijsvraag"));
    reportError = [this](const QString& message) {
        QMessageBox::warning(activeWindow(), QStringLiteral("Telmaris Prijsvraag"), message);
    };
}

bool TelmarisApplication::notify(QObject* receiver, QEvent* event) {
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("onbekende fout");
    }
    // Reported only after the catch block has ended: the default message box runs its own event
    // loop, which comes back into notify.
    reportError(QStringLiteral("Er is een fout opgetreden: ") + message +
                QStringLiteral("\nHet programma gaat verder."));
    return false;
}

bool TelmarisApplication::InstallDutchTranslation(QCoreApplication& app) {
    // The default locale stays Dutch even when loading the translation fails and false is
    // returned.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_nl"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}
