#include "contest/checktable.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/standardoutput.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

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
    // Qt sees only the program's name: its own options (-platform, -reverse
    // and so on) are no business of the user's, and would be taken out of a
    // file name's place. The commands read argv themselves, byte for byte.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const std::unique_ptr<QCoreApplication> app =
        CommandPaints(argc, argv) ? MakePaintingApplication(qtArgc, qtArgv)
                                  : std::make_unique<QCoreApplication>(qtArgc, qtArgv);
    QCoreApplication::setApplicationName(QStringLiteral("telmaris"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TELMARIS_VERSION));
    if (argc < 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(Usage, stdout);
        return FinishStandardOutput("telmaris", 0);
    }
    if (command == "--version") {
        std::printf("telmaris %s\n", TELMARIS_VERSION);
        return FinishStandardOutput("telmaris", 0);
    }
    // The subcommand's own command line, named "telmaris check" and so on.
    QStringList arguments = ArgumentTexts(argc, argv, 1);
    const std::string name = "telmaris " + command;
    arguments[0] = QString::fromStdString(name);
    if (command == "check")
        return FinishStandardOutput(name, RunCheckCommand(arguments));
    if (command == "search")
        return FinishStandardOutput(name, RunSearchCommand(arguments));
    if (command == "game")
        return FinishStandardOutput(name, RunGameCommand(arguments));
    if (command == "render")
        return FinishStandardOutput(name, RunRenderCommand(arguments));
    std::fprintf(stderr, "telmaris: onbekende opdracht '%s'.\n\n%s", TerminalSafe(command).c_str(),
                 Usage);
    return 2;
}
