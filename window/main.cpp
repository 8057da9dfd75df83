#include "window/application.h"
#include "window/mainwindow.h"
#include "window/recovery.h"

#include <QCommandLineParser>
#include <QScreen>

#include <cstdio>
#include <cstring>

namespace {

// The program's own options and argument; Qt's own (-platform, -style, ...)
// are taken out by the application before these are read.
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption asNew{
        {QStringLiteral("n"), QStringLiteral("nieuw")},
        QStringLiteral("Begin een nieuw, nog niet bewaard ontwerp met de startgegevens uit het "
                       "bestand; het bestand zelf blijft zoals het is.")};

    CommandLine() {
        parser.setApplicationDescription(
            QStringLiteral("De puzzels Kronkelrit en Klemwagen van de Telmaris prijsvraag."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(asNew);
        parser.addPositionalArgument(
            QStringLiteral("bestand"),
            QStringLiteral("Een bestand met startgegevens, geopend zoals \"Ophalen\" dat doet."),
            QStringLiteral("[bestand]"));
    }
};

// --help and --version are answered without a display; any other argument
// beside them (Qt's -platform too) is left out.
QStringList HelpOrVersion(int argc, char* argv[]) {
    QStringList asked;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                asked << QString::fromLatin1(option);
    return asked;
}

int ShowHelpOrVersion(int argc, char* argv[], const QStringList& asked) {
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("telmaris-prijsvraag"));
    app.setApplicationVersion(TelmarisApplication::Version());
    TelmarisApplication::InstallDutchTranslation(app);
    CommandLine commandLine;
    commandLine.parser.parse(QStringList{QStringLiteral("telmaris-prijsvraag")} + asked);
    // Written here rather than by the parser, which ends the process from
    // inside: this way everything is cleaned up and the write is checked.
    const bool version = commandLine.parser.isSet(QStringLiteral("version"));
    const QByteArray text = version ? QByteArrayLiteral("telmaris-prijsvraag ") +
                                          app.applicationVersion().toUtf8() + '\n'
                                    : commandLine.parser.helpText().toUtf8();
    if (std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout) !=
            std::size_t(text.size()) ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "telmaris-prijsvraag: de tekst kan niet worden geschreven.\n");
        return 1;
    }
    return 0;
}

// The file named on the command line in the system's own bytes: the parsed
// text would turn bytes that are not UTF-8 into a name that does not exist.
QByteArray RawArgument(int argc, char* argv[], const QString& decoded) {
    for (int i = argc - 1; i > 0; --i)
        if (QString::fromLocal8Bit(argv[i]) == decoded)
            return QByteArray(argv[i]);
    return decoded.toLocal8Bit();
}

int UsageError(const QString& message) {
    std::fprintf(stderr, "telmaris-prijsvraag: %s\n", qPrintable(message));
    std::fprintf(stderr, "Meer uitleg: telmaris-prijsvraag --help\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (const QStringList asked = HelpOrVersion(argc, argv); !asked.isEmpty())
        return ShowHelpOrVersion(argc, argv, asked);
    TelmarisApplication app(argc, argv);
    TelmarisApplication::InstallDutchTranslation(app);
    CommandLine commandLine;
    if (!commandLine.parser.parse(QCoreApplication::arguments()))
        return UsageError(commandLine.parser.errorText());
    const QStringList files = commandLine.parser.positionalArguments();
    const bool asNew = commandLine.parser.isSet(commandLine.asNew);
    if (files.size() > 1)
        return UsageError(QStringLiteral("geef hoogstens één bestand op."));
    if (asNew && files.isEmpty())
        return UsageError(QStringLiteral("--nieuw heeft een bestand nodig."));

    TF_Telm2012 window;
    // Centred on the screen when first shown.
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    // A file asked for comes first; designs left behind wait for a start
    // without one.
    window.startRecovery(DesignRecovery::defaultFolder(), files.isEmpty());
    if (!files.isEmpty())
        window.openStartDataFile(RawArgument(argc, argv, files.first()), asNew);
    return app.exec();
}
