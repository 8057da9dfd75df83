/*
 * Judges contest entries from files, folders, mailboxes or standard input and reports them as a
 * table, CSV or an HTML page. RunCheckCommand first settles every option and name, returning a
 * usage error before any entry is read. The sources then become one vector of CheckedEntry, which
 * is marked for known runs and copies, ranked, and only then formatted, so each report shows the
 * same rows in the same order. Mail items can be unpacked to a folder during that one reading.
 * Reports go to standard output or the page file, remarks and errors to standard error, and the
 * exit status sums up the outcome.
 */
#include "cli/commands.h"

#include "contest/checkfiles.h"
#include "cli/commandline.h"
#include "cli/progressline.h"
#include "cli/outputfile.h"
#include "cli/standardoutput.h"
#include "contest/checktable.h"
#include "contest/copies.h"
#include "contest/entryjudge.h"
#include "contest/htmlreport.h"
#include "contest/unpackfolder.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Printed as it stands for -h and --help. It promises users the option names, the CSV columns and
// the exit statuses, so a change to any of those has to be made here too.
const char* const Help =
    "Gebruik: telmaris check [--csv] [--html PAGINA] [--zonder-namen] [--ruim]\n"
    "                        [--bekend MAP] [--uitpakken MAP] BESTAND|MAP|POSTVAK|-...\n"
    "\n"
    "Controleert inzendingen voor Kronkelrit. Elk startgegevensbestand wordt gelezen\n"
    "zoals \"Ophalen\" het leest (met dezelfde controles en meldingen), en de auto rijdt\n"
    "zoals na \"Start\" in een pas geopend venster tot hij aan de rand komt. De lengte\n"
    "van die rit wordt vergeleken met het aantal stappen in het bestand (regel N + 4).\n"
    "Een bord waarop de auto nooit aan de rand komt (vakjes van 2 tot 4 houden hem\n"
    "vast) wordt meteen herkend en geweigerd: de rit eindigt nooit.\n"
    "Van een map worden alle bestanden erin gecontroleerd, niet die in submappen;\n"
    "- leest een inzending van de standaardinvoer (een bestand dat - heet: ./-).\n"
    "\n"
    "Per bestand een rij: plaats, naam, bestand, N, startpositie en startrichting\n"
    "zoals het bestand ze schrijft, de claim, de echte lengte en het oordeel: ok,\n"
    "claim te hoog, claim te laag (bewaard voor het einde), geen claim of geweigerd:\n"
    "met de reden. De claim is het gehele getal waarmee regel N + 4 begint (eventueel\n"
    "na spaties of tabs, eventueel met + of -), als daarna de regel eindigt of een\n"
    "spatie of tab volgt: '19 Aantal' is een claim, '21Aantal' niet. De rijen staan\n"
    "per afmeting (N oplopend), de langste rit eerst en dan op naam; geweigerde\n"
    "bestanden staan onderaan. Per afmeting is er een plaats: 1, 2, 3 ..., met\n"
    "dezelfde plaats voor dezelfde lengte.\n"
    "\n"
    "De naam, leeftijd, klas en school komen uit de regels 'Naam:', 'Leeftijd:',\n"
    "'Klas:' en 'School:' na regel N + 4 (hoofd- of kleine letters, in elke\n"
    "volgorde; UTF-8, anders Windows-1252). De tabel toont de naam, de CSV alle\n"
    "vier, de pagina naam en school (nooit leeftijd of klas).\n"
    "\n"
    "Kopieën: twee inzendingen met dezelfde rit, ook gedraaid of gespiegeld (met\n"
    "paars en rood verwisseld) en wat er ook staat in vakjes die de auto nooit\n"
    "leest, staan bij elkaar; de kolom 'kopie van' noemt de eerste (uit een postvak\n"
    "het eerst verstuurde bericht, anders op naam) en een kopie telt niet mee voor\n"
    "de plaatsen van anderen.\n"
    "\n"
    "Een bestand dat een teksteditor of mailprogramma veranderde (een byte-order\n"
    "mark, UTF-16 of UTF-32, dubbele regeleinden, spaties na de getallen) blijft\n"
    "geweigerd, maar de kolom 'opmerking' zegt wat het bord na omzetten geeft.\n"
    "Een bestand dat geen tekst is (RTF, Word, PDF, een afbeelding) zegt wat het is.\n"
    "\n"
    "Inzendingen per e-mail: een mbox-bestand (wat mailprogramma's exporteren), een\n"
    "los opgeslagen bericht of een Maildir-map wordt bericht voor bericht gelezen.\n"
    "Elke bijlage of elk deel van een bericht met startgegevens (naar de inhoud, niet\n"
    "naar de naam) is een inzending, in de tabel genoemd als 'afzender, datum,\n"
    "bijlage'; de CSV geeft in de laatste kolom het e-mailadres van de afzender (de\n"
    "HTML-pagina nooit). Een bericht zonder startgegevens staat er als 'geen\n"
    "inzending' bij, met zijn afzender.\n"
    "\n"
    "Opties:\n"
    "  --csv       schrijf de rijen als CSV (RFC 4180) voor een rekenblad, met de\n"
    "              kolommen bestand, N, start, richting, claim, lengte, oordeel,\n"
    "              naam, leeftijd, klas, school, plaats, kopie van, opmerking,\n"
    "              e-mail\n"
    "  --html PAGINA  schrijf ook een losse HTML-pagina met de uitslag per afmeting\n"
    "              en een plaatje van het eindbord bij de eerste 20 inzendingen per\n"
    "              afmeting (aanwijzen of aanklikken toont het startbord) naar het\n"
    "              bestand PAGINA; met - komt de pagina op de standaarduitvoer in\n"
    "              plaats van de tabel. PAGINA mag geen van de gecontroleerde\n"
    "              bestanden zijn. Bijvoorbeeld:\n"
    "              telmaris check --html uitslag.html inzendingen\n"
    "  --uitpakken MAP  schrijf elke inzending uit de berichten als eigen bestand in\n"
    "              MAP (wordt gemaakt als hij nog niet bestaat), met een naam uit\n"
    "              volgnummer, afzender en bijlage, bijvoorbeeld\n"
    "              0007-jan.devries-T2012auto8.txt; een bestand dat er al staat\n"
    "              wordt nooit vervangen\n"
    "  --zonder-namen  laat namen, leeftijd, klas en school weg uit elke uitvoer;\n"
    "              een inzending per e-mail heet dan naar het nummer van het\n"
    "              bericht, zonder afzender en zonder e-mailadres\n"
    "  --ruim      rangschik ook een bestand dat alleen door een editor of\n"
    "              mailprogramma veranderd is, zoals het na omzetten leest; de\n"
    "              kolom 'opmerking' noemt de verandering\n"
    "  --bekend MAP  markeer elke inzending met dezelfde rit (ook gedraaid of\n"
    "              gespiegeld) als een startgegevensbestand in MAP, bijvoorbeeld\n"
    "              de gepubliceerde records: 'bekend: BESTAND' in 'kopie van'\n"
    "  -h, --help  toon deze hulp\n"
    "\n"
    "Afsluitstatus: 0 als elk bestand gelezen is, 1 als er een geweigerd is,\n"
    "2 bij verkeerd gebruik (onbekende optie, een naam die niet bestaat) of als\n"
    "een uitvoer niet geschreven kon worden.\n";

} // namespace

// Works in three stages: check the command line, judge the entries, write the results. Every
// return of a usage error lies in the first stage, so a run that gets past the notes below always
// produces a report, even when some entries are refused.
int RunCheckCommand(const QStringList& arguments) {
    const QString command = arguments.at(0);
    QCommandLineParser parser;
    const QCommandLineOption csvOption(QStringLiteral("csv"));
    // The value name is what makes the parser demand a value for this option. The description
    // stays empty because Help is shown instead of the parser's own help text.
    const QCommandLineOption htmlOption(QStringLiteral("html"), QString(),
                                        QStringLiteral("PAGINA"));
    const QCommandLineOption unpackOption(QStringLiteral("uitpakken"), QString(),
                                          QStringLiteral("MAP"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption withoutNamesOption(QStringLiteral("zonder-namen"));
    const QCommandLineOption lenientOption(QStringLiteral("ruim"));
    const QCommandLineOption knownOption(QStringLiteral("bekend"), QString(),
                                         QStringLiteral("MAP"));
    parser.addOption(withoutNamesOption);
    parser.addOption(lenientOption);
    parser.addOption(knownOption);
    parser.addOption(csvOption);
    parser.addOption(htmlOption);
    parser.addOption(unpackOption);
    parser.addOption(helpOption);
    // parse() only returns false on a bad command line, where process() would print its own
    // message and end the program. That leaves the wording and the status to this function.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // The parser reports unknown names without their dashes, so they are put back by length:
        // "x" becomes "-x" and "foo" becomes "--foo". No unknown name at all means that a known
        // option was used wrongly, such as --html without a value or --csv=1.
        const QString name = unknown.isEmpty()             ? QString()
                             : unknown.first().size() == 1 ? QStringLiteral("-") + unknown.first()
                                                           : QStringLiteral("--") + unknown.first();
        return ShowUsageError(
            command, name.isEmpty()
                         ? std::string("--html vraagt een bestandsnaam (of - voor de "
                                       "standaarduitvoer), --bekend en --uitpakken een map; "
                                       "--csv, --ruim, --zonder-namen en --help nemen geen "
                                       "waarde.")
                         : "onbekende optie '" + ArgumentBytes(name) + "'.");
    }
    // Help wins over the checks below: "--help --csv --html -" prints the help and gives 0. An
    // unknown option next to --help has already been refused above.
    if (parser.isSet(helpOption)) {
        WriteStandardOutput(Help);
        return 0;
    }
    // "-" puts the page where the table would go; a file keeps the table on
    // standard output, so the ranking is seen while the page is written.
    const std::string pageName = ArgumentBytes(parser.value(htmlOption));
    // Without --html the value is empty, so this is false and so is pageToFile; the table or CSV
    // is then the only report.
    const bool pageToStandardOutput = pageName == "-";
    const bool pageToFile = parser.isSet(htmlOption) && !pageToStandardOutput;
    // Catches a value that is present but empty, as in "--html=", which the parser itself accepts.
    if (parser.isSet(htmlOption) && pageName.empty()) {
        return ShowUsageError(command,
                              "--html vraagt een bestandsnaam (of - voor de standaarduitvoer).");
    }
    // Only one report can have standard output. CSV together with a page in a file is fine: the
    // rows go to standard output and the page to its file.
    if (parser.isSet(csvOption) && pageToStandardOutput) {
        return ShowUsageError(command,
                              "kies --csv of --html -, niet allebei op de standaarduitvoer.");
    }
    // Constructed even when there is no page file; check() and write() are called only when
    // pageToFile holds.
    const OutputFile page(pageName);
    // The page's target is judged before the entries are read, so a folder or
    // device given by mistake costs no work and is never replaced.
    if (pageToFile) {
        // An empty string means success here, as it does for open(), write() and finish() below;
        // other text is the reason to show.
        if (const std::string reason = page.check(); !reason.empty()) {
            return ShowUsageError(command,
                                  "kan '" + pageName + "' niet schrijven: " + reason + ".");
        }
    }
    // The folder is made and opened before any mail is read, so a wrong name
    // costs no work.
    const std::string unpackName = ArgumentBytes(parser.value(unpackOption));
    // Declared outside the test because the callback further down captures it by reference; open()
    // is called only when --uitpakken was given.
    UnpackFolder unpack(unpackName);
    if (parser.isSet(unpackOption)) {
        // An empty folder name gets its own reason and never reaches open().
        const std::string reason = unpackName.empty() ? "--uitpakken vraagt een map" : unpack.open();
        if (!reason.empty()) {
            return ShowUsageError(command, "kan niet uitpakken in '" + unpackName + "': " +
                                               reason + ".");
        }
    }
    // A lone "-" counts as a positional argument for the parser, not as an option, which is how it
    // gets into this list.
    const QStringList names = parser.positionalArguments();
    if (names.isEmpty()) {
        return ShowUsageError(command, "geef een of meer bestanden of mappen op.");
    }
    // "-" is standard input, read once; a file of that name is "./-".
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(names.size()));
    bool standardInput = false;
    // Splits the names in two: "a - b" gives the paths a and b and sets standardInput. A second
    // "-" is refused, because the first reading would leave nothing for it.
    for (const QString& name : names) {
        if (name == QLatin1String("-")) {
            if (standardInput)
                return ShowUsageError(command, "- (de standaardinvoer) kan maar één keer.");
            standardInput = true;
            continue;
        }
        // Back to the bytes the user typed, so that a file name that is not valid UTF-8 still
        // finds its file.
        paths.push_back(ArgumentBytes(name));
    }
    const std::string knownFolder = ArgumentBytes(parser.value(knownOption));
    if (parser.isSet(knownOption) && knownFolder.empty())
        return ShowUsageError(command, "--bekend vraagt een map met bekende startgegevens.");

    // A single argument that names nothing sets usageError and stops the whole command, so a
    // typing error does not go by as one bad row among many.
    const GatheredSources gathered = GatherSources(paths);
    if (!gathered.usageError.empty()) {
        return ShowUsageError(command, gathered.usageError);
    }
    // Stays empty without --bekend, which lets the code below add its sources to a list without
    // testing the option again.
    GatheredSources known;
    if (parser.isSet(knownOption)) {
        // The known folder is expanded by the same function as the entries, so the same rules
        // decide which of its files count. The prefix in the error tells the user which argument
        // was wrong.
        known = GatherSources({knownFolder});
        if (!known.usageError.empty())
            return ShowUsageError(command, "--bekend: " + known.usageError);
    }
    // The page never replaces an entry it reports on, nor a known file.
    if (pageToFile) {
        // A copy, because gathered.sources itself must keep only the entries to judge; the known
        // files join the list just for this comparison.
        std::vector<EntrySource> inputs = gathered.sources;
        inputs.insert(inputs.end(), known.sources.begin(), known.sources.end());
        // Can only be asked once both lists are complete, and has to be asked before page.write()
        // further down could overwrite one of these files.
        if (const std::string refusal = InputFiles(inputs).refusal(pageName); !refusal.empty()) {
            return ShowUsageError(command, refusal);
        }
    }
    // Held back until the last usage error is past, so a refused command line shows only its
    // error. These remarks go to standard error and do not end up in the CSV or the page.
    for (const std::string& note : gathered.notes) {
        ShowMessage(command, note);
    }
    // Start data is kept only when a page will be made, to a file or to standard output, since the
    // page draws the boards. Leaving out names starts here already, with how mail entries are
    // labelled, and is repeated for the reports through ReportOptions.
    const JudgeOptions judging{.keepStartData = parser.isSet(htmlOption),
                               .lenient = parser.isSet(lenientOption),
                               .senderNames = !parser.isSet(withoutNamesOption)};
    // The total covers the gathered sources only; standard input is judged after the line is
    // cleared and is not counted.
    ProgressLine progress(gathered.sources.size(), "%zu van %zu bestanden gecontroleerd");
    // The first failure stops the unpacking (a full disk would fail every
    // file after it); the check goes on.
    std::string unpackFailure;
    // Called during the reading with each mail item, while its bytes are at hand. It holds
    // references to unpack and unpackFailure, so both must outlive the CheckSources call.
    const auto unpackEntry = [&unpack, &unpackFailure](const MailItem& item) {
        if (unpackFailure.empty()) {
            // Success returns an empty string and leaves the way open for the next item. If the
            // third write fails, its reason stays here, later items are skipped, and the end of
            // the command reports that first reason.
            unpackFailure = unpack.write(item.origin.address, item.origin.attachment, item.bytes);
        }
    };
    // The page draws each entry from the read that gave its row.
    std::vector<CheckedEntry> entries = CheckSources(
        gathered.sources, [&progress](std::size_t done) { progress.show(done); }, judging,
        parser.isSet(unpackOption) ? std::function<void(const MailItem&)>(unpackEntry) : nullptr);
    // The progress line has to be gone before the messages and the table are written to the same
    // terminal.
    progress.clear();
    // finish() is called only when every write succeeded; its own reason then counts as an
    // unpacking failure like any other.
    if (parser.isSet(unpackOption) && unpackFailure.empty()) {
        unpackFailure = unpack.finish();
    }
    // A closed standard input becomes a refused row instead of an error that ends the command, so
    // the files already judged keep their rows.
    if (standardInput && StandardInputWasClosed()) {
        entries.push_back({StandardInputName, RefusedEntry("de standaardinvoer is gesloten.")});
    } else if (standardInput) {
        // Added before the marking and ranking below, so this entry is compared with the others
        // and takes its place among them.
        EntryChecker checker;
        entries.push_back(JudgeStandardInput(checker, judging));
    }
    if (parser.isSet(knownOption)) {
        // A known file that cannot be used costs a message and is skipped. It does not touch the
        // exit status, which looks at the entries alone.
        const KnownRuns runs = ReadKnownRuns(known.sources);
        for (const std::string& unread : runs.unread)
            ShowMessage(command, "--bekend: " + unread + " (overgeslagen)");
        MarkKnown(entries, runs);
    }
    // Copies must be marked before the ranking, because a copy does not count for the places of
    // others. RankEntries therefore comes last, and the reports rely on the order it leaves.
    MarkCopies(entries);
    RankEntries(entries);
    // Only a remark: the report is still written with no entries in it, and the status is 0
    // because there is nothing refused.
    if (entries.empty()) {
        ShowMessage(command, "geen bestanden gevonden.");
    }

    // The same setting serves the standard output report and the page file, so --zonder-namen
    // holds for both.
    const ReportOptions report{.names = !parser.isSet(withoutNamesOption)};
    // The page comes first in this choice, but it never hides a wish for CSV: that combination was
    // refused above.
    const std::string out = pageToStandardOutput      ? FormatCheckHtml(entries, report)
                            : parser.isSet(csvOption) ? FormatCheckCsv(entries, report)
                                                      : FormatCheckTable(entries, report);
    // A failed write is found and reported when the command ends.
    WriteStandardOutput(out);
    // Written after the table, so a page that cannot be written still leaves the user with the
    // ranking. The failure returns 2 even if entries were refused, since 2 outranks 1.
    if (pageToFile) {
        if (const std::string reason = page.write(FormatCheckHtml(entries, report));
            !reason.empty()) {
            ShowMessage(command, "kan '" + pageName + "' niet schrijven: " + reason + ".");
            return 2;
        }
    }
    if (parser.isSet(unpackOption)) {
        // Items written before the failure are not removed here. As with the page, an output that
        // failed gives 2 whatever the entries' verdicts are.
        if (!unpackFailure.empty()) {
            ShowMessage(command, unpackFailure + " Het uitpakken is gestopt.");
            return 2;
        }
        // Goes to standard error, so it cannot mix with CSV or a page on standard output. Only 1
        // takes the singular; 0 gives "0 inzendingen".
        ShowMessage(command, std::to_string(unpack.written()) +
                                 (unpack.written() == 1 ? " inzending" : " inzendingen") +
                                 " uitgepakt in '" + unpackName + "'.");
    }
    // Only a refusal makes the status 1. An entry whose claim is too high or missing was still
    // read, so a run with just such entries gives 0.
    const bool anyRefused = std::any_of(entries.begin(), entries.end(), [](const CheckedEntry& e) {
        return e.check.verdict == Verdict::Refused;
    });
    return anyRefused ? 1 : 0;
}
