#include "cli/commands.h"

#include "cli/checkfiles.h"
#include "cli/checktable.h"
#include "cli/htmlreport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const Help =
    "Gebruik: telmaris check [--csv | --html] BESTAND|MAP...\n"
    "\n"
    "Controleert inzendingen voor Kronkelrit. Elk startgegevensbestand wordt gelezen\n"
    "zoals \"Ophalen\" het leest (met dezelfde controles en meldingen), en de auto rijdt\n"
    "zoals na \"Start\" in een pas geopend venster tot hij aan de rand komt. De lengte\n"
    "van die rit wordt vergeleken met het aantal stappen in het bestand (regel N + 4).\n"
    "Van een map worden alle bestanden erin gecontroleerd, niet die in submappen.\n"
    "\n"
    "Per bestand een rij: bestand, N, startpositie en startrichting zoals het bestand\n"
    "ze schrijft, de claim, de echte lengte en het oordeel: ok, claim te hoog,\n"
    "claim te laag (bewaard voor het einde), geen claim (regel N + 4 is geen geheel\n"
    "getal) of geweigerd: met de reden. De rijen staan per afmeting (N oplopend),\n"
    "de langste rit eerst en dan op naam; geweigerde bestanden staan onderaan.\n"
    "\n"
    "Opties:\n"
    "  --csv       schrijf de rijen als CSV (RFC 4180) voor een rekenblad\n"
    "  --html      schrijf een losse HTML-pagina met de uitslag per afmeting en een\n"
    "              plaatje van het eindbord bij de eerste 20 inzendingen per afmeting\n"
    "              (aanwijzen of aanklikken toont het startbord), bijvoorbeeld:\n"
    "              telmaris check --html inzendingen > uitslag.html\n"
    "  -h, --help  toon deze hulp\n"
    "\n"
    "Afsluitstatus: 0 als elk bestand gelezen is, 1 als er een geweigerd is,\n"
    "2 bij verkeerd gebruik (onbekende optie, een naam die niet bestaat).\n";

int UsageError(const QString& command, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nZie '%s --help'.\n", qPrintable(command), message.c_str(),
                 qPrintable(command));
    return 2;
}

// Shows how far a long batch is, on a terminal only and not before a second
// has passed, so short runs and redirected output stay clean.
class ProgressLine {
  public:
    explicit ProgressLine(std::size_t total)
        : m_total(total), m_enabled(isatty(STDERR_FILENO) == 1),
          m_nextShow(Clock::now() + std::chrono::seconds(1)) {}

    void show(std::size_t done) {
        if (!m_enabled) {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (now < m_nextShow) {
            return;
        }
        m_nextShow = now + std::chrono::milliseconds(100);
        std::fprintf(stderr, "\r%zu van %zu bestanden gecontroleerd", done, m_total);
        std::fflush(stderr);
        m_shown = true;
    }

    void clear() {
        if (m_shown) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
    }

  private:
    using Clock = std::chrono::steady_clock;
    std::size_t m_total;
    bool m_enabled;
    bool m_shown = false;
    Clock::time_point m_nextShow;
};

} // namespace

int RunCheckCommand(const QStringList& arguments) {
    const QString command = arguments.at(0);
    QCommandLineParser parser;
    const QCommandLineOption csvOption(QStringLiteral("csv"));
    const QCommandLineOption htmlOption(QStringLiteral("html"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(csvOption);
    parser.addOption(htmlOption);
    parser.addOption(helpOption);
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString name = unknown.isEmpty()             ? QString()
                             : unknown.first().size() == 1 ? QStringLiteral("-") + unknown.first()
                                                           : QStringLiteral("--") + unknown.first();
        return UsageError(command, name.isEmpty()
                                       ? std::string("--csv, --html en --help nemen geen waarde.")
                                       : "onbekende optie '" + name.toStdString() + "'.");
    }
    if (parser.isSet(helpOption)) {
        std::fputs(Help, stdout);
        return 0;
    }
    if (parser.isSet(csvOption) && parser.isSet(htmlOption)) {
        return UsageError(command, "kies --csv of --html, niet allebei.");
    }
    const QStringList names = parser.positionalArguments();
    if (names.isEmpty()) {
        return UsageError(command, "geef een of meer bestanden of mappen op.");
    }
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        paths.push_back(QFile::encodeName(name).toStdString());
    }

    const GatheredSources gathered = GatherSources(paths);
    if (!gathered.usageError.empty()) {
        return UsageError(command, gathered.usageError);
    }
    for (const std::string& note : gathered.notes) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(command), note.c_str());
    }
    ProgressLine progress(gathered.sources.size());
    std::vector<CheckedEntry> entries =
        CheckSources(gathered.sources, [&progress](std::size_t done) { progress.show(done); });
    progress.clear();
    RankEntries(entries);
    if (entries.empty()) {
        std::fprintf(stderr, "%s: geen bestanden gevonden.\n", qPrintable(command));
    }

    const std::string out = parser.isSet(htmlOption)  ? FormatCheckHtml(entries)
                            : parser.isSet(csvOption) ? FormatCheckCsv(entries)
                                                      : FormatCheckTable(entries);
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: de uitvoer kan niet worden geschreven.\n", qPrintable(command));
        return 2;
    }
    const bool anyRefused = std::any_of(entries.begin(), entries.end(), [](const CheckedEntry& e) {
        return e.check.verdict == Verdict::Refused;
    });
    return anyRefused ? 1 : 0;
}
