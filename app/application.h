#pragma once

#include <QApplication>

// The application object. Any exception that escapes a handler is shown in a
// message box and the program goes on, as a user would expect of a desktop
// program rather than losing their board.
class TelmarisApplication : public QApplication {
    Q_OBJECT
  public:
    TelmarisApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Loads Qt's own Dutch texts, so the standard dialogs read "Annuleren",
    // "Opslaan" and so on. Returns whether the translation was found.
    static bool InstallDutchTranslation(QCoreApplication& app);
};
