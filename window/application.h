#pragma once

#include <QApplication>

#include <functional>

// The application object. Any exception that escapes a handler is shown in a
// message box and the program goes on, as a user would expect of a desktop
// program rather than losing their board.
class TelmarisApplication : public QApplication {
    Q_OBJECT
  public:
    TelmarisApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the message of an error that escaped a handler; by default in a
    // message box. Tests put their own in its place.
    std::function<void(const QString&)> reportError;

    // Loads Qt's own Dutch texts, so the standard dialogs read "Annuleren",
    // "Opslaan" and so on. Returns whether the translation was found.
    static bool InstallDutchTranslation(QCoreApplication& app);
    static QString Version() { return QStringLiteral("1.3"); }
};
