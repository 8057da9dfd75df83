#include "cli/commands.h"
#include "cli/standardoutput.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const char* const Usage =
    "Gebruik: telmaris OPDRACHT [OPTIES] ...\n"
    "\n"
    "Hulpmiddelen bij de Telmaris Prijsvraag.\n"
    "\n"
    "Opdrachten:\n"
    "  check    controleer en rangschik startgegevens van inzendingen (Kronkelrit)\n"
    "  search   zoek de langste rit op een bord van N x N (Kronkelrit)\n"
    "  game     wie wint Klemwagen bij perfect spel vanuit een opstelling\n"
    "  render   maak een plaatje (PNG of SVG) van inzendingen (Kronkelrit)\n"
    "\n"
    "'telmaris OPDRACHT --help' geeft de opties van een opdracht.\n";

} // namespace

int main(int argc, char* argv[]) {
    PrepareStandardStreams();
    const std::unique_ptr<QCoreApplication> app =
        CommandPaints(argc, argv) ? MakePaintingApplication(argc, argv)
                                  : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("telmaris"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TELMARIS_VERSION));
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const QString command = arguments.at(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        std::fputs(Usage, stdout);
        return FinishStandardOutput("telmaris", 0);
    }
    if (command == QLatin1String("--version")) {
        std::printf("telmaris %s\n", TELMARIS_VERSION);
        return FinishStandardOutput("telmaris", 0);
    }
    arguments.removeFirst();
    arguments[0] = QStringLiteral("telmaris ") + command;
    const std::string name = arguments[0].toStdString();
    if (command == QLatin1String("check"))
        return FinishStandardOutput(name, RunCheckCommand(arguments));
    if (command == QLatin1String("search"))
        return FinishStandardOutput(name, RunSearchCommand(arguments));
    if (command == QLatin1String("game"))
        return FinishStandardOutput(name, RunGameCommand(arguments));
    if (command == QLatin1String("render"))
        return FinishStandardOutput(name, RunRenderCommand(arguments));
    std::fprintf(stderr, "telmaris: onbekende opdracht '%s'.\n\n%s", qPrintable(command), Usage);
    return 2;
}
