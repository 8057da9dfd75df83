#include "cli/commands.h"

#include "contest/checkfiles.h"
#include "cli/commandline.h"
#include "cli/progressline.h"
#include "cli/outputfile.h"
#include "contest/checktable.h"
#include "contest/htmlreport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const Help =
    "Gebruik: telmaris check [--csv] [--html PAGINA] BESTAND|MAP...\n"
    "\n"
    "Controleert inzendingen voor Kronkelrit. Elk startgegevensbestand wordt gelezen\n"
    "zoals \"Ophalen\" het leest (met dezelfde controles en meldingen), en de auto rijdt\n"
    "zoals na \"Start\" in een pas geopend venster tot hij aan de rand komt. De lengte\n"
    "van die rit wordt vergeleken met het aantal stappen in het bestand (regel N + 4).\n"
    "Van een map worden alle bestanden erin gecontroleerd, niet die in submappen.\n"
    "\n"
    "Per bestand een rij: bestand, N, startpositie en startrichting zoals het bestand\n"
    "ze schrijft, de claim, de echte lengte en het oordeel: ok, claim te hoog,\n"
    "claim te laag (bewaard voor het einde), geen claim of geweigerd: met de reden.\n"
    "De claim is het gehele getal waarmee regel N + 4 begint (eventueel na spaties\n"
    "of tabs, eventueel met + of -), als daarna de regel eindigt of een spatie of tab\n"
    "volgt: '19 Aantal' is een claim, '21Aantal' niet. De rijen staan per afmeting\n"
    "(N oplopend), de langste rit eerst en dan op naam; geweigerde bestanden staan\n"
    "onderaan.\n"
    "\n"
    "Opties:\n"
    "  --csv       schrijf de rijen als CSV (RFC 4180) voor een rekenblad\n"
    "  --html PAGINA  schrijf ook een losse HTML-pagina met de uitslag per afmeting\n"
    "              en een plaatje van het eindbord bij de eerste 20 inzendingen per\n"
    "              afmeting (aanwijzen of aanklikken toont het startbord) naar het\n"
    "              bestand PAGINA; met - komt de pagina op de standaarduitvoer in\n"
    "              plaats van de tabel. PAGINA mag geen van de gecontroleerde\n"
    "              bestanden zijn. Bijvoorbeeld:\n"
    "              telmaris check --html uitslag.html inzendingen\n"
    "  -h, --help  toon deze hulp\n"
    "\n"
    "Afsluitstatus: 0 als elk bestand gelezen is, 1 als er een geweigerd is,\n"
    "2 bij verkeerd gebruik (onbekende optie, een naam die niet bestaat).\n";

} // namespace

int RunCheckCommand(const QStringList& arguments) {
    const QString command = arguments.at(0);
    QCommandLineParser parser;
    const QCommandLineOption csvOption(QStringLiteral("csv"));
    const QCommandLineOption htmlOption(QStringLiteral("html"), QString(),
                                        QStringLiteral("PAGINA"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(csvOption);
    parser.addOption(htmlOption);
    parser.addOption(helpOption);
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString name = unknown.isEmpty()             ? QString()
                             : unknown.first().size() == 1 ? QStringLiteral("-") + unknown.first()
                                                           : QStringLiteral("--") + unknown.first();
        return ShowUsageError(
            command, name.isEmpty()
                         ? std::string("--html vraagt een bestandsnaam (of - voor de "
                                       "standaarduitvoer); --csv en --help nemen geen waarde.")
                         : "onbekende optie '" + ArgumentBytes(name) + "'.");
    }
    if (parser.isSet(helpOption)) {
        std::fputs(Help, stdout);
        return 0;
    }
    // "-" puts the page where the table would go; a file keeps the table on
    // standard output, so the ranking is seen while the page is written.
    const std::string pageName = ArgumentBytes(parser.value(htmlOption));
    const bool pageToStandardOutput = pageName == "-";
    const bool pageToFile = parser.isSet(htmlOption) && !pageToStandardOutput;
    if (parser.isSet(htmlOption) && pageName.empty()) {
        return ShowUsageError(command,
                              "--html vraagt een bestandsnaam (of - voor de standaarduitvoer).");
    }
    if (parser.isSet(csvOption) && pageToStandardOutput) {
        return ShowUsageError(command,
                              "kies --csv of --html -, niet allebei op de standaarduitvoer.");
    }
    const OutputFile page(pageName);
    // The page's target is judged before the entries are read, so a folder or
    // device given by mistake costs no work and is never replaced.
    if (pageToFile) {
        if (const std::string reason = page.check(); !reason.empty()) {
            return ShowUsageError(command,
                                  "kan '" + pageName + "' niet schrijven: " + reason + ".");
        }
    }
    const QStringList names = parser.positionalArguments();
    if (names.isEmpty()) {
        return ShowUsageError(command, "geef een of meer bestanden of mappen op.");
    }
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        paths.push_back(ArgumentBytes(name));
    }

    const GatheredSources gathered = GatherSources(paths);
    if (!gathered.usageError.empty()) {
        return ShowUsageError(command, gathered.usageError);
    }
    // The page never replaces an entry it reports on.
    if (pageToFile) {
        if (const std::string refusal = InputFiles(gathered.sources).refusal(pageName);
            !refusal.empty()) {
            return ShowUsageError(command, refusal);
        }
    }
    for (const std::string& note : gathered.notes) {
        ShowMessage(command, note);
    }
    ProgressLine progress(gathered.sources.size(), "%zu van %zu bestanden gecontroleerd");
    // The page draws each entry from the read that gave its row.
    std::vector<CheckedEntry> entries = CheckSources(
        gathered.sources, [&progress](std::size_t done) { progress.show(done); },
        parser.isSet(htmlOption));
    progress.clear();
    RankEntries(entries);
    if (entries.empty()) {
        ShowMessage(command, "geen bestanden gevonden.");
    }

    const std::string out = pageToStandardOutput      ? FormatCheckHtml(entries)
                            : parser.isSet(csvOption) ? FormatCheckCsv(entries)
                                                      : FormatCheckTable(entries);
    // A failed write is found and reported when the command ends.
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (pageToFile) {
        if (const std::string reason = page.write(FormatCheckHtml(entries)); !reason.empty()) {
            ShowMessage(command, "kan '" + pageName + "' niet schrijven: " + reason + ".");
            return 2;
        }
    }
    const bool anyRefused = std::any_of(entries.begin(), entries.end(), [](const CheckedEntry& e) {
        return e.check.verdict == Verdict::Refused;
    });
    return anyRefused ? 1 : 0;
}
