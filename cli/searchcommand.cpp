/*
 * Runs the search for the longest ride on an N x N board: a timed heuristic search, an exact one
 * that proves the maximum, an estimate of what the exact one costs, or one of three tasks on its
 * journal. RunSearchCommand turns the arguments into a SearchSettings, rejects combinations that
 * do not fit, checks the output file, and only then installs the signal handlers and hands over to
 * one Run function. All of these watch g_stop, which a signal, a time limit or a failed write can
 * set. Results go to standard output for scripts; progress, warnings and explanations go to
 * standard error.
 */
#include "contest/checktable.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/standardoutput.h"
#include "cli/journalcommand.h"
#include "cli/outputfile.h"

#include "path/exactestimate.h"
#include "path/exactjournal.h"
#include "path/exactsearch.h"
#include "path/heuristicsearch.h"
#include "base/readfile.h"
#include "base/startdata.h"
#include "contest/entrycheck.h"

#include <QCommandLineParser>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The limits and defaults in this text are typed by hand, among them 4 to 25 for --size, 60 and 10
// seconds, and the default file names. They have to follow any change in RunSearchCommand and
// RunEstimate.
const char* const Help =
    "Gebruik: telmaris search --size N [--exact] [--seconds S] [--threads T]\n"
    "                         [--seed X] [--out BESTAND] [--shard K/M]\n"
    "                         [--parts-dir MAP] [--vervang]\n"
    "       telmaris search --size N --exact --parts-dir MAP\n"
    "                       (--status | --verify K [--seed X] | --convert)\n"
    "       telmaris search --size N --exact --estimate [--seconds S] [--seed X]\n"
    "\n"
    "Zoekt voor Kronkelrit naar de langste rit op een bord van N x N: over alle\n"
    "startborden, startposities op het bord en startrichtingen, het grootste\n"
    "aantal stappen voordat de auto van het bord rijdt. Het resultaat is een\n"
    "bestand met startgegevens dat het programma met 'Ophalen' inleest.\n"
    "\n"
    "Zonder --exact zoekt het programma S seconden naar een zo lang mogelijke rit\n"
    "en meldt elke verbetering als 'lengte L na T s'; het beste bestand tot nu toe\n"
    "staat steeds compleet in BESTAND, ook na Ctrl-C. Dit zoeken gebruikt tot\n"
    "ongeveer 512 MB geheugen.\n"
    "\n"
    "Met --exact bewijst het programma het maximum (haalbaar tot N = 7, N = 8 in\n"
    "delen op een cluster) en eindigt met de regel 'maximum L BESTAND'.\n"
    "\n"
    "Met --exact --estimate schat het programma in S seconden (standaard 10) wat\n"
    "het exacte zoeken zou kosten, zonder het te doen: het aantal ritten, de\n"
    "processortijd op deze machine, elk met een 95%-interval, en in hoeveel delen\n"
    "(--shard K/M) van ongeveer een half uur processortijd het op een cluster past.\n"
    "\n"
    "Een bestand mag de auto ook op de rand net buiten het bord zetten; van daar\n"
    "kan de rit precies een stap langer zijn dan dit maximum, niet langer.\n"
    "\n"
    "Opties:\n"
    "  --size N        de afmeting van het bord, 4 tot en met 25 (verplicht)\n"
    "  --exact         bewijs het maximum in plaats van te zoeken\n"
    "  --seconds S     zoektijd in seconden (standaard 60; bij --exact: geen grens,\n"
    "                  met S stopt het exacte zoeken onvolledig na S seconden)\n"
    "  --threads T     aantal threads (standaard: het aantal processorkernen)\n"
    "  --seed X        begingetal voor het toeval, om een zoektocht te herhalen\n"
    "  --out BESTAND   bestand voor de beste rit (standaard T2012autoN.txt, bij\n"
    "                  --shard T2012autoN-deelK-van-M.txt); een bestand met\n"
    "                  startgegevens van deze N met een langere rit blijft staan\n"
    "                  (de laatste regel noemt dan zijn lengte), en een journaal\n"
    "                  in MAP is nooit de uitvoer\n"
    "  --vervang       vervang BESTAND ook als het een langere rit heeft\n"
    "  --estimate      schat bij --exact de kosten in plaats van te zoeken\n"
    "  --shard K/M     voer deel K van M gescheiden delen van --exact uit; het\n"
    "                  maximum over alle delen is het antwoord; een deel zonder\n"
    "                  taken (M groter dan het aantal taken) eindigt met\n"
    "                  'leeg -1 -' en schrijft niets\n"
    "  --parts-dir MAP houd bij --exact een journaal bij in MAP: elke afgemaakte\n"
    "                  taak komt erin, en een nieuwe run met dezelfde MAP slaat\n"
    "                  die over; na een afgebroken run (ook kill -9) gaat het\n"
    "                  zoeken dus verder waar het was. Meerdere delen mogen een\n"
    "                  MAP delen. De beste rit tot nu toe staat ook in MAP.\n"
    "                  Een regel die niet klopt (controlegetal, vorm) telt niet:\n"
    "                  die taak wordt opnieuw gedaan, met een waarschuwing;\n"
    "                  regels die elkaar tegenspreken geven afsluitstatus 2.\n"
    "  --status        zoek niet, maar zeg hoe het bewijs in MAP ervoor staat:\n"
    "                  'taken D van T', de beste rit met taak en getuige, elk\n"
    "                  journaal met zijn aantal regels, de vingerafdruk van het\n"
    "                  bewijs (SHA-256; vergelijk die met de gepubliceerde) en\n"
    "                  'bewezen maximum L' als alle taken er zijn (status 0;\n"
    "                  anders 1)\n"
    "  --verify K      doe K willekeurige taken uit het journaal en de beste\n"
    "                  opnieuw en vergelijk ze met hun regels; eindigt met\n"
    "                  'geverifieerd K taken, geen verschil' (status 0) of het\n"
    "                  eerste verschil (status 1); --seed herhaalt de keuze\n"
    "  --convert       geef de regels van een ouder journaal (zonder\n"
    "                  controlegetal, die verder niet tellen) hun controlegetal;\n"
    "                  zoek niet, en laat geen zoektocht tegelijk in MAP schrijven\n"
    "  -h, --help      toon deze hulp\n"
    "\n"
    "Afsluitstatus: 0 gelukt, 1 exact zoeken of schatten onderbroken (geen bewijs),\n"
    "bij --status niet alle taken gedaan, bij --verify een verschil; 2 fout in de\n"
    "opdracht, of een journaal met regels die elkaar tegenspreken.\n";

// The one stop request of a run, passed by address to the search engines. It is set from a signal
// handler and from other threads, so it has to be atomic, and it does not tell who set it;
// RunExact keeps timeUp for that.
std::atomic<bool> g_stop{false};

// Does nothing but set the flag, because very little else is allowed inside a signal handler. The
// search ends by itself once it sees the flag, and the normal code then writes and reports the
// result.
extern "C" void OnStopSignal(int) {
    g_stop.store(true);
}

struct UsageError {
    std::string message;
};

// Returns 2, the status for wrong usage, so that a caller can report and leave in one statement.
// The message may quote what the user typed, hence TerminalSafe before it reaches the terminal.
int ReportUsageError(const QString& command, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n'%s --help' geeft de opties.\n", qPrintable(command),
                 TerminalSafe(message).c_str(), qPrintable(command));
    return 2;
}

// A whole number within [low, high], or a Dutch complaint naming the option.
bool ParseWhole(const QString& text, const char* option, long long low, long long high,
                long long& value, std::string& error) {
    bool ok = false;
    // Spaces around the number are allowed. Text that is no number and a number too large for 64
    // bits both leave ok false, so they get the first complaint and not the one about the range.
    // On false, value must not be used, though it has been overwritten.
    value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        error = std::string("bij ") + option + " hoort een geheel getal, niet '" +
                ArgumentBytes(text) + "'.";
        return false;
    }
    if (value < low || value > high) {
        error = std::string(option) + " moet tussen " + std::to_string(low) + " en " +
                std::to_string(high) + " liggen, niet " + std::to_string(value) + ".";
        return false;
    }
    return true;
}

// Writes the witness as the program saves a start-data file, with the run's
// length as the claimed length. The file on disk is always complete.
bool WriteWitness(const std::string& path, const PathWitness& w, QString& error) {
    const std::string text =
        StartDataFileText(StartDataLines(w.N, w.Board, w.InitX, w.InitY, w.InitO, w.Length));
    // OutputFile reports with text, where empty means success; the callers here want a bool with
    // the reason beside it.
    error = QString::fromStdString(OutputFile(path).write(text));
    return error.isEmpty();
}

// Whether a file can be written there, checked before the search starts.
bool CanWrite(const std::string& path, QString& error) {
    // Follows the same convention as WriteWitness: true leaves error empty, false leaves the
    // reason in it.
    error = QString::fromStdString(OutputFile(path).check());
    return error.isEmpty();
}

// Everything a run needs to know, filled and checked once by RunSearchCommand and then passed as
// const. The Run functions do not check again, so a new option has to be validated before it is
// stored here.
struct SearchSettings {
    int32_t N = 0;
    bool exact = false;
    bool estimate = false;
    // The default of 60 is meant for the heuristic search. The exact search and the estimate look
    // at secondsGiven first, since without --seconds one has no limit and the other takes 10.
    double seconds = 60;
    bool secondsGiven = false;
    int32_t threads = 1;
    uint64_t seed = 0;
    bool seedGiven = false;
    // Part K of M, counted from 1. The defaults 1 of 1 stand for the whole search, so RunExact can
    // pass them on without asking whether --shard was given.
    int32_t shard = 1;
    int32_t shardCount = 1;
    bool shardGiven = false;
    // Byte for byte as given.
    std::string out;
    // Empty means that no journal is kept, which is how RunExact chooses between its two search
    // calls.
    std::string partsDir;
    // The run of the start-data file of side N already at `out` (-1: none),
    // which a shorter result does not replace unless `replace`.
    int64_t existing = -1;
    // Takes effect through existing: when this is set, RunSearchCommand leaves existing at -1, and
    // no comparison in the Run functions can then find the old file longer.
    bool replace = false;
    // None stands for a search or an estimate. The other three only work on the journal in
    // partsDir, and RunSearchCommand makes sure that partsDir is filled for them.
    enum class JournalMode { None, Status, Verify, Convert } journalMode = JournalMode::None;
    uint64_t verifyCount = 0;
};

// Says on stderr that the file at --out stays, its run being longer.
void KeepLonger(const QString& command, const SearchSettings& s, int32_t found) {
    std::fprintf(stderr,
                 "%s: '%s' blijft staan: zijn rit van %lld is langer dan de %d van deze "
                 "zoektocht (--vervang vervangt het toch).\n",
                 qPrintable(command), TerminalSafe(s.out).c_str(), (long long)s.existing, found);
}

// The run of the start-data file of side n at `path`, as `check` reads and
// runs it; -1 when there is no such file.
int64_t ExistingRun(const std::string& path, int32_t n) {
    // The kind of file is tested before it is opened, so a pipe or a device at that path is not
    // read. Links are followed, so a link to a regular file is judged by what it points to.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return -1;
    }
    std::string bytes;
    if (!ReadEntryFile(path, MaxStartDataBytes + 1, bytes).empty()) {
        return -1;
    }
    const EntryCheck check = EntryChecker().Check(bytes);
    // A refused file or one for another side counts as absent: while searching with N = 8, a valid
    // file for N = 7 gives -1 and does not hold back the new result.
    return check.verdict != Verdict::Refused && check.N == n ? check.length : -1;
}

// Whether `out` is, or would become, a journal the search reads: one of the
// parts folder's journals by any name or link, or a new name in that folder
// that a later read takes for a journal.
bool IsJournalOfTheSearch(const std::string& out, const std::string& dir, int32_t n) {
    struct stat target {};
    // When the path exists, device and inode decide, because the same journal can be reached
    // through a link or a differently written path that a comparison of names would miss.
    if (::stat(out.c_str(), &target) == 0) {
        for (const std::string& journal : ExactJournalFiles(dir, n)) {
            struct stat info {};
            if (::stat(journal.c_str(), &info) == 0 && info.st_dev == target.st_dev &&
                info.st_ino == target.st_ino) {
                return true;
            }
        }
        // An existing file that is none of the journals is accepted here; the test on names below
        // is for a file that has yet to be made.
        return false;
    }
    // The folder keeps its slash, so "/rit.txt" gives "/" and not an empty folder. A name without
    // a slash belongs to the current folder, ".".
    const std::size_t slash = out.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : out.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? out : out.substr(slash + 1);
    struct stat parent {};
    struct stat parts {};
    // Folders are compared by device and inode too, so "delen/" and "./delen" count as the same
    // one. If either folder cannot be examined the answer is false.
    return IsExactJournalName(name, n) && ::stat(folder.c_str(), &parent) == 0 &&
           ::stat(dir.c_str(), &parts) == 0 && parent.st_dev == parts.st_dev &&
           parent.st_ino == parts.st_ino;
}

// Runs the exact search, with or without a journal, and reports it in one last line on standard
// output. A timer thread enforces --seconds by setting the same flag as Ctrl-C. Status 0 means
// that the given part was searched completely, 1 that it was cut short, 2 that the journal or the
// output file failed.
int RunExact(const QString& command, const SearchSettings& s, bool terminal) {
    ExactSearchOptions options;
    options.N = s.N;
    options.Shard = s.shard;
    options.ShardCount = s.shardCount;
    options.Threads = s.threads;
    options.Stop = &g_stop;
    // A steady clock, so that setting the system time during a long search changes neither the
    // time limit nor the figures shown.
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::jthread timer;
    std::atomic<bool> timeUp{false};
    if (s.secondsGiven) {
        timer = std::jthread([&](std::stop_token token) {
            // Looks every 20 ms instead of sleeping for the whole limit, so that the join after an
            // early finish takes hardly any time. A limit of 5 s therefore takes effect at 5 s or
            // a little later.
            while (!token.stop_requested() && elapsed() < s.seconds) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // Time is declared up only if the search has not ended and no signal came first. That
            // keeps the closing message right: after Ctrl-C timeUp stays false and the text says
            // interrupted.
            if (!token.stop_requested() && !g_stop.load()) {
                timeUp.store(true);
                g_stop.store(true);
            }
        });
    }
    if (terminal) {
        options.Progress = [&](uint64_t done, uint64_t total) {
            const double seconds = elapsed();
            // With no jobs the total is 0; calling that finished avoids a division by zero.
            const double fraction = total > 0 ? double(done) / double(total) : 1.0;
            std::fprintf(stderr, "\r%llu van %llu taken klaar (%.1f%%), %.0f s",
                         (unsigned long long)done, (unsigned long long)total, 100.0 * fraction,
                         seconds);
            // The rest is predicted from the average pace: a quarter done after 10 s gives 10 /
            // 0.25 - 10 = 30 s to go. Up to one percent done the prediction is left out, because
            // the pace then rests on too little.
            if (fraction > 0.01) {
                std::fprintf(stderr, ", nog ongeveer %.0f s", seconds / fraction - seconds);
            }
            // The carriage return only moves the cursor back, so a few blanks cover what a longer
            // previous line left behind.
            std::fprintf(stderr, "   ");
            std::fflush(stderr);
        };
    }
    ExactSearchResult result;
    if (s.partsDir.empty()) {
        result = RunExactSearch(options);
    } else {
        const JournaledSearchResult journaled =
            RunJournaledExactSearch(options, s.partsDir, [&](const std::string& warning) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(command),
                             TerminalSafe(warning).c_str());
            });
        if (!journaled.Error.empty()) {
            // The timer thread refers to timeUp and elapsed, which live in this function, so it is
            // stopped and joined before this early return.
            if (timer.joinable()) {
                timer.request_stop();
                timer.join();
            }
            std::fprintf(stderr, "%s: %s\n", qPrintable(command),
                         TerminalSafe(journaled.Error).c_str());
            return 2;
        }
        result = journaled.Search;
    }
    // Ending the timer here makes timeUp final before the closing message reads it. Whether the
    // search is complete comes from result.Complete, so a limit that passes just as the search
    // finishes does not turn a proof into an interruption.
    if (timer.joinable()) {
        timer.request_stop();
        timer.join();
    }
    if (terminal) {
        // Goes back to the start of the progress line and pads with 40 blanks to cover what is
        // left of it.
        std::fprintf(stderr, "\r%llu ritten bekeken in %.1f s%40s\n",
                     (unsigned long long)result.Runs, elapsed(), "");
    }
    // A negative length means that no ride was found at all. This has to be handled before the
    // file is touched, because there is no witness to write.
    if (result.Best.Length < 0) {
        // A part without jobs: nothing to write, and nothing that wins a merge.
        std::printf("%s -1 -\n", result.Complete ? "leeg" : "onvolledig");
        if (result.Complete && result.Jobs == 0) {
            std::fprintf(stderr,
                         "%s: deel %d van %d heeft geen taken (N = %d heeft er %llu); er is "
                         "niets te schrijven.\n",
                         qPrintable(command), s.shard, s.shardCount, s.N,
                         (unsigned long long)ExactSearchJobCount(s.N));
        }
        return result.Complete ? 0 : 1;
    }
    // Only a strictly longer ride protects the old file. With 120 on disk, a result of 100 leaves
    // it alone, while a result of 120 is written over it.
    const bool keep = s.existing > result.Best.Length;
    if (keep) {
        KeepLonger(command, s, result.Best.Length);
    } else {
        QString error;
        if (!WriteWitness(s.out, result.Best, error)) {
            std::fprintf(stderr, "%s: kan '%s' niet schrijven: %s\n", qPrintable(command),
                         TerminalSafe(s.out).c_str(), qPrintable(error));
            return 2;
        }
    }
    // The dash takes the place of the path, because the file that stays does not hold the ride
    // whose length is printed here.
    if (result.Complete && keep) {
        // The file kept starts off the board; the proven maximum is this one.
        std::printf("maximum %d -\n", result.Best.Length);
    } else {
        // When an interrupted search keeps the old file, its length is printed and not the one
        // just found, so that number and path on this line belong together.
        std::printf("%s %lld %s\n", result.Complete ? "maximum" : "onvolledig",
                    keep ? (long long)s.existing : (long long)result.Best.Length,
                    TerminalSafe(s.out).c_str());
    }
    if (!result.Complete) {
        // The text with the time limit is a temporary string; it lives until fprintf has returned,
        // so its c_str can be passed directly.
        std::fprintf(
            stderr, "%s: %s; %d is de langste rit tot nu toe, geen bewezen maximum.\n",
            qPrintable(command),
            timeUp.load()
                ? ("de tijd van " + QString::number(s.seconds).toStdString() + " s is om").c_str()
                : "onderbroken",
            result.Best.Length);
        return 1;
    }
    return 0;
}

// A processor time in the largest unit that keeps it above 1.
std::string DurationText(double seconds) {
    struct Unit {
        double seconds;
        const char* name;
    };
    // Ordered from large to small, since the loop takes the first unit that fits. The row of one
    // second has to stay last as the fallback.
    const Unit units[] = {{365.25 * 86400, "jaar"},
                          {86400, "dagen"},
                          {3600, "uur"},
                          {60, "minuten"},
                          {1, "seconden"}};
    for (const Unit& unit : units) {
        // 5400 s is less than a day but more than an hour, so it becomes 5400 / 3600 = "1.5 uur".
        // Anything under a minute falls to the last row, which accepts every value: 0.2 gives "0.2
        // seconden".
        if (seconds >= unit.seconds || unit.seconds == 1) {
            char text[64];
            std::snprintf(text, sizeof text, "%.3g %s", seconds / unit.seconds, unit.name);
            return text;
        }
    }
    return {};
}

// An interval whose ends lie more than a factor 1000 apart (or that reaches
// zero) says nothing about the cost.
bool TooWide(double low, double high) {
    // Written as "not above zero" so that a lower end that is not a number is caught as well. From
    // 2 to 2000 is still shown, because 2000 is not more than 1000 times 2; from 2 to 2001 is not.
    return !(low > 0) || high > 1000 * low;
}

// A part of about half an hour of one processor: short enough that a part
// stopped by the batch system loses little, long enough that starting one
// costs nothing.
constexpr double PartSeconds = 1800;

// Prints what the exact search would cost without running it: first the number of rides, then, if
// a speed was measured, the processor time and a division into parts. Nothing is written to a
// file. Status 1 means interrupted, 2 that standard output could not be written.
int RunEstimate(const QString& command, const SearchSettings& s, bool terminal) {
    ExactEstimateOptions options;
    options.N = s.N;
    options.Seed = s.seed;
    // The stored default of 60 belongs to the heuristic search, so it is used here only if the
    // user asked for it with --seconds.
    options.Seconds = s.secondsGiven ? s.seconds : 10;
    options.Threads = s.threads;
    options.Stop = &g_stop;
    if (terminal) {
        std::fprintf(stderr, "schatten voor %d x %d in %.0f s, begingetal %llu\n", s.N, s.N,
                     options.Seconds, (unsigned long long)s.seed);
    }
    const ExactEstimate e = EstimateExactSearch(options);
    // Without one sample none of the figures below has a meaning, so only the message is given.
    if (e.Samples == 0) {
        std::fprintf(stderr, "%s: onderbroken voor er een schatting was.\n", qPrintable(command));
        return 1;
    }
    // The order of these cases matters: an exact count needs no interval, a single sample cannot
    // give one, and only with two or more samples is it worth asking whether the interval is too
    // wide.
    if (e.Exact) {
        std::printf("ritten %.0f (precies geteld)\n", e.Runs);
    } else if (e.Samples < 2) {
        std::printf("ritten %.3g (1 steekproef, zonder interval)\n", e.Runs);
    } else if (TooWide(e.RunsLow, e.RunsHigh)) {
        std::printf("ritten %.3g (95%%-interval te breed om iets te zeggen, %d steekproeven)\n",
                    e.Runs, e.Samples);
    } else {
        std::printf("ritten %.3g (95%%-interval %.3g tot %.3g, %d steekproeven)\n", e.Runs,
                    e.RunsLow, e.RunsHigh, e.Samples);
    }
    // Time and parts are derived from the speed, so without a measured speed both are left out and
    // the number of rides stands alone.
    if (e.RunsPerSecond > 0) {
        std::printf("snelheid %.3g ritten per processorseconde (gemeten op %d deelbomen)\n",
                    e.RunsPerSecond, e.TimedSubtrees);
        if (e.Exact) {
            // The count is exact; only the speed was measured.
            std::printf("processortijd %s (de ritten geteld, de snelheid gemeten)\n",
                        DurationText(e.Seconds).c_str());
        } else if (e.Samples >= 2 && TooWide(e.SecondsLow, e.SecondsHigh)) {
            std::printf("processortijd %s (95%%-interval te breed om iets te zeggen)\n",
                        DurationText(e.Seconds).c_str());
        } else if (e.Samples >= 2) {
            std::printf("processortijd %s (95%%-interval %s tot %s)\n",
                        DurationText(e.Seconds).c_str(), DurationText(e.SecondsLow).c_str(),
                        DurationText(e.SecondsHigh).c_str());
        } else {
            std::printf("processortijd %s (zonder interval)\n", DurationText(e.Seconds).c_str());
        }
        // The time printed for each part is the average, total divided by parts: 36000 s over 20
        // parts is 1800 s, shown as "30 minuten".
        const uint64_t parts = SuggestedPartCount(e, PartSeconds);
        std::printf("delen %llu van elk ongeveer %s processortijd: --shard K/%llu (%llu taken)\n",
                    (unsigned long long)parts, DurationText(e.Seconds / double(parts)).c_str(),
                    (unsigned long long)parts, (unsigned long long)e.Jobs);
    }
    if (e.Stopped) {
        // On standard output too, for a script that reads only that.
        std::printf("onderbroken\n");
    }
    // Standard output is buffered, so a full disk may come to light only at this flush. It is
    // tested before the interruption, because an estimate that did not arrive is the graver result
    // and gets status 2.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: kan de schatting niet schrijven.\n", qPrintable(command));
        return 2;
    }
    if (e.Stopped) {
        std::fprintf(stderr, "%s: onderbroken; de schatting rust op minder steekproeven.\n",
                     qPrintable(command));
        return 1;
    }
    return 0;
}

// Searches for a fixed time and saves each improvement as it comes, so that the best file so far
// is on disk whenever the run ends. Being interrupted is a normal end here, with status 0, since
// this search promises no proof; only a failed write gives 2.
int RunHeuristic(const QString& command, const SearchSettings& s) {
    HeuristicOptions options;
    options.N = s.N;
    options.Threads = s.threads;
    options.Seed = s.seed;
    options.Seconds = s.seconds;
    options.Stop = &g_stop;
    bool writeFailed = false;
    options.Improved = [&](const PathWitness& w, double seconds) {
        QString error;
        // This branch is empty on purpose and falls through to the report below. With a file of
        // 100 on disk, an improvement to 90 is still printed but not saved; one to 100 or more is
        // written.
        if (w.Length < s.existing) {
            // A shorter run never replaces the longer one already there.
        } else if (!WriteWitness(s.out, w, error)) {
            // Only the first failure is reported; it also stops the search, since what is found
            // after it could not be saved either. Improvements that still come in before the
            // search ends leave through the return below without a message.
            if (!writeFailed) {
                writeFailed = true;
                std::fprintf(stderr, "%s: kan '%s' niet schrijven: %s\n", qPrintable(command),
                             TerminalSafe(s.out).c_str(), qPrintable(error));
                g_stop.store(true);
            }
            return;
        }
        // Printed after the file has been written and flushed at once, so a script that sees a new
        // length can already read the ride that goes with it, unless a longer file was kept.
        std::printf("lengte %d na %.2f s\n", w.Length, seconds);
        std::fflush(stdout);
    };
    // The seed and whether the whole tree was walked are results, kept in a
    // log too: with the seed, --seed repeats the search.
    std::fprintf(stderr, "zoeken op %d x %d, %d %s, %g s, begingetal %llu\n", s.N, s.N, s.threads,
                 s.threads == 1 ? "thread" : "threads", s.seconds, (unsigned long long)s.seed);
    const HeuristicResult result = RunHeuristicSearch(options);
    if (writeFailed) {
        return 2;
    }
    std::fprintf(stderr, "%llu ritten gereden%s\n", (unsigned long long)result.Runs,
                 result.Proven ? "; dit is het maximum (alles doorzocht)" : "");
    // The last line names the ride that is in the file: the old length if that file stayed,
    // otherwise the new one.
    if (s.existing > result.Best.Length) {
        KeepLonger(command, s, result.Best.Length);
        std::printf("beste %lld %s\n", (long long)s.existing, TerminalSafe(s.out).c_str());
        return 0;
    }
    std::printf("beste %d %s\n", result.Best.Length, TerminalSafe(s.out).c_str());
    return 0;
}

// Hands the journal over to the task that was asked for. RunSearchCommand calls this only when the
// mode is not None, so whatever leaves the switch is a conversion. Each task gets the stop flag,
// so Ctrl-C applies here as well.
int RunJournalMode(const QString& command, const SearchSettings& s, bool terminal) {
    const std::string& dir = s.partsDir;
    switch (s.journalMode) {
    case SearchSettings::JournalMode::Status:
        return RunJournalStatus(command, s.N, dir, &g_stop);
    case SearchSettings::JournalMode::Verify:
        return RunJournalVerify(command, s.N, dir, s.verifyCount, s.seed, s.threads, terminal,
                                &g_stop);
    case SearchSettings::JournalMode::Convert:
    case SearchSettings::JournalMode::None:
        break;
    }
    return RunJournalConvert(command, s.N, dir, &g_stop);
}

} // namespace

// The checks run in a fixed order: syntax, help, single values, combinations of options, and last
// the output file. Each failure returns before a signal handler is installed or a search is
// started, and later checks rely on the fields filled by earlier ones.
int RunSearchCommand(const QStringList& arguments) {
    const QString command = arguments.at(0);
    QCommandLineParser parser;
    // Makes "-size 7" mean the same as "--size 7", where Qt would otherwise read it as a row of
    // one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption size("size", QString(), "N");
    const QCommandLineOption exact("exact");
    const QCommandLineOption seconds("seconds", QString(), "S");
    const QCommandLineOption threads("threads", QString(), "T");
    const QCommandLineOption seed("seed", QString(), "X");
    const QCommandLineOption out("out", QString(), "BESTAND");
    const QCommandLineOption shard("shard", QString(), "K/M");
    const QCommandLineOption partsDir("parts-dir", QString(), "MAP");
    const QCommandLineOption proofStatus("status");
    const QCommandLineOption verifyJobs("verify", QString(), "K");
    const QCommandLineOption convertJournal("convert");
    const QCommandLineOption estimate("estimate");
    const QCommandLineOption replace("vervang");
    parser.addOptions({help, size, exact, seconds, threads, seed, out, shard, partsDir, proofStatus,
                       verifyJobs, convertJournal, estimate, replace});

    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            // Since one dash and two are both accepted, the message looks up in the arguments how
            // the option was typed.
            const QString name = TypedOptionName(arguments, parser.unknownOptionNames().first());
            return ReportUsageError(command, "onbekende optie '" + ArgumentBytes(name) + "'.");
        }
        // The only other error the parser knows: an option at the end that
        // needs a value.
        return ReportUsageError(command,
                                "bij " + ArgumentBytes(arguments.last()) + " ontbreekt de waarde.");
    }
    // Comes before the check on --size, so that asking for help works without the required option.
    if (parser.isSet(help)) {
        WriteStandardOutput(Help);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return ReportUsageError(command, "onverwacht argument '" +
                                             ArgumentBytes(parser.positionalArguments().first()) +
                                             "'.");
    }

    SearchSettings s;
    std::string error;
    // Shared by the calls to ParseWhole below. Each result is copied into its field at once,
    // before the next call overwrites it.
    long long value = 0;
    if (!parser.isSet(size)) {
        return ReportUsageError(command, "geef de afmeting van het bord met --size N (4 tot en "
                                         "met 25).");
    }
    if (!ParseWhole(parser.value(size), "--size", 4, LargeSize, value, error)) {
        return ReportUsageError(command, error);
    }
    s.N = int32_t(value);
    s.exact = parser.isSet(exact);
    if (parser.isSet(seconds)) {
        bool ok = false;
        s.seconds = parser.value(seconds).trimmed().toDouble(&ok);
        // The negated comparison also refuses a value that is not a number, and the upper bound
        // refuses infinity.
        if (!ok || !(s.seconds > 0) || s.seconds > 1e9) {
            return ReportUsageError(command, "bij --seconds hoort een positief aantal seconden, "
                                             "niet '" +
                                                 ArgumentBytes(parser.value(seconds)) + "'.");
        }
        s.secondsGiven = true;
    }
    // hardware_concurrency may return 0 when the number of cores is unknown; the search still
    // needs one thread.
    s.threads = int32_t(std::max(1u, std::thread::hardware_concurrency()));
    if (parser.isSet(threads)) {
        if (!ParseWhole(parser.value(threads), "--threads", 1, 256, value, error)) {
            return ReportUsageError(command, error);
        }
        s.threads = int32_t(value);
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        // Not read with ParseWhole, because a seed may use the whole unsigned 64-bit range. A
        // negative number leaves ok false.
        s.seed = parser.value(seed).trimmed().toULongLong(&ok);
        if (!ok) {
            return ReportUsageError(command, "bij --seed hoort een geheel getal van 0 of meer, "
                                             "niet '" +
                                                 ArgumentBytes(parser.value(seed)) + "'.");
        }
    } else {
        // Chosen at random, but the heuristic search reports it in its first line, so that the run
        // can be repeated with --seed.
        s.seed = std::random_device{}();
    }
    if (parser.isSet(shard)) {
        if (!s.exact) {
            return ReportUsageError(command, "--shard verdeelt alleen het exacte zoeken; "
                                             "gebruik het samen met --exact.");
        }
        const QStringList parts = parser.value(shard).split('/');
        bool okK = false;
        bool okM = false;
        // Anything but two pieces leaves both ok flags false and is refused below. "3/100" gives K
        // = 3 and M = 100; "5/4" is refused because K exceeds M. The bound on M keeps both numbers
        // within 32 bits.
        const long long k = parts.size() == 2 ? parts[0].toLongLong(&okK) : 0;
        const long long m = parts.size() == 2 ? parts[1].toLongLong(&okM) : 0;
        if (!okK || !okM || m < 1 || m > 1000000000 || k < 1 || k > m) {
            return ReportUsageError(command, "--shard verwacht K/M met 1 <= K <= M, zoals 3/100, "
                                             "niet '" +
                                                 ArgumentBytes(parser.value(shard)) + "'.");
        }
        s.shard = int32_t(k);
        s.shardCount = int32_t(m);
    }
    if (parser.isSet(partsDir)) {
        if (!s.exact) {
            return ReportUsageError(command, "--parts-dir houdt het exacte zoeken bij; "
                                             "gebruik het samen met --exact.");
        }
        s.partsDir = ArgumentBytes(parser.value(partsDir));
        if (s.partsDir.empty()) {
            return ReportUsageError(command, "bij --parts-dir hoort een map.");
        }
    }
    // Adding up the three switches shows at once whether one was given and whether they clash:
    // --status with --verify makes 2 and is refused.
    if (const int modes = int(parser.isSet(proofStatus)) + int(parser.isSet(verifyJobs)) +
                          int(parser.isSet(convertJournal));
        modes > 0) {
        const char* const mode = parser.isSet(proofStatus)  ? "--status"
                                 : parser.isSet(verifyJobs) ? "--verify"
                                                            : "--convert";
        if (modes > 1) {
            return ReportUsageError(command, "--status, --verify en --convert gaan niet samen.");
        }
        if (!s.exact || s.partsDir.empty()) {
            return ReportUsageError(command, std::string(mode) +
                                                 " leest het journaal van het exacte zoeken; "
                                                 "gebruik het samen met --exact en --parts-dir.");
        }
        // These options steer a search, and a journal task does none. Refusing them tells the user
        // so, where ignoring them would suggest that they had an effect.
        for (const auto& [option, name] :
             {std::pair{&shard, "--shard"}, {&out, "--out"}, {&seconds, "--seconds"}}) {
            if (parser.isSet(*option)) {
                return ReportUsageError(command,
                                        std::string(name) + " hoort niet bij " + mode + ".");
            }
        }
        if (parser.isSet(verifyJobs)) {
            if (!ParseWhole(parser.value(verifyJobs), "--verify", 0, 1000000000000LL, value,
                            error)) {
                return ReportUsageError(command, error);
            }
            s.verifyCount = uint64_t(value);
        }
        s.journalMode = parser.isSet(proofStatus)  ? SearchSettings::JournalMode::Status
                        : parser.isSet(verifyJobs) ? SearchSettings::JournalMode::Verify
                                                   : SearchSettings::JournalMode::Convert;
    }
    if (parser.isSet(estimate)) {
        if (!s.exact) {
            return ReportUsageError(command, "--estimate schat het exacte zoeken; gebruik het "
                                             "samen met --exact.");
        }
        if (s.journalMode != SearchSettings::JournalMode::None) {
            return ReportUsageError(
                command, "--estimate gaat niet samen met --status, --verify of --convert.");
        }
        // An estimate covers the whole search and produces no file, so a part, a journal folder or
        // an output name would have nothing to act on.
        for (const QCommandLineOption* other : {&shard, &partsDir, &out}) {
            if (parser.isSet(*other)) {
                return ReportUsageError(command, "--estimate schat het hele zoeken en schrijft "
                                                 "niets; --" +
                                                     other->names().first().toStdString() +
                                                     " past er niet bij.");
            }
        }
        s.estimate = true;
    }
    if (s.estimate) {
        // Nothing to write.
    } else if (parser.isSet(out)) {
        s.out = ArgumentBytes(parser.value(out));
        if (s.out.empty()) {
            return ReportUsageError(command, "bij --out hoort een bestandsnaam.");
        }
    } else if (parser.isSet(shard)) {
        // Part and total are in the name so that parts running in the same folder do not overwrite
        // each other: size 8 with 3/100 gives "T2012auto8-deel3-van-100.txt".
        s.out = "T2012auto" + std::to_string(s.N) + "-deel" + std::to_string(s.shard) + "-van-" +
                std::to_string(s.shardCount) + ".txt";
    } else {
        s.out = "T2012auto" + std::to_string(s.N) + ".txt";
    }
    // Tested now so that a long search does not turn out to be unsavable only at its end.
    QString writeError;
    // The journal modes and the estimate write no result file.
    if (s.journalMode == SearchSettings::JournalMode::None && !s.estimate &&
        !CanWrite(s.out, writeError)) {
        return ReportUsageError(command,
                                "kan '" + s.out + "' niet schrijven: " + writeError.toStdString());
    }
    if (parser.isSet(replace) &&
        (s.estimate || s.journalMode != SearchSettings::JournalMode::None)) {
        return ReportUsageError(command, "--vervang hoort bij een zoektocht die een bestand "
                                         "schrijft.");
    }
    if (s.journalMode == SearchSettings::JournalMode::None && !s.estimate) {
        // Writing the result over a journal would destroy the record of finished jobs, so this is
        // refused before the search starts.
        if (!s.partsDir.empty() && IsJournalOfTheSearch(s.out, s.partsDir, s.N)) {
            return ReportUsageError(command, "'" + s.out +
                                                 "' is een journaal in de map van --parts-dir, "
                                                 "een invoer van het zoeken; kies een andere "
                                                 "--out.");
        }
        s.replace = parser.isSet(replace);
        if (!s.replace) {
            // Measured once, before the search. The Run functions compare with this number and do
            // not read the file again.
            s.existing = ExistingRun(s.out, s.N);
        }
    }

    // The flag is cleared before the handlers are installed, so a signal that arrives right after
    // that is not wiped out. Until here Ctrl-C simply ends the program.
    g_stop.store(false);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // Progress goes to standard error, so that stream decides. In a log file the line that keeps
    // rewriting itself is left out.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    // Stays 2 when starting a thread throws, because the assignment in the try block is then not
    // reached.
    int status = 2;
    try {
        // The journal modes and the estimate are tested before exact, because both also have exact
        // set and would otherwise start a real search.
        status = s.journalMode != SearchSettings::JournalMode::None
                     ? RunJournalMode(command, s, terminal)
                 : s.estimate ? RunEstimate(command, s, terminal)
                 : s.exact    ? RunExact(command, s, terminal)
                              : RunHeuristic(command, s);
    } catch (const std::system_error& e) {
        // Not even one search thread: nothing was searched, so no result.
        std::fprintf(stderr, "%s: kan niet zoeken, het systeem start geen thread: %s\n",
                     qPrintable(command), e.what());
    }
    // Back to the default action, so that from here on Ctrl-C ends the program again and does not
    // merely set a flag that no search is watching.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return status;
}
