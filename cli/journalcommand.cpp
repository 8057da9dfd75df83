#include "cli/journalcommand.h"

#include "contest/checktable.h"

#include "path/exactjournal.h"
#include "path/exactsearch.h"

#include <QCryptographicHash>

#include <chrono>
#include <cstdio>

namespace {

// Names in messages come from a shared folder: shown so that they cannot
// drive the terminal.
void Complain(const QString& command, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(command), TerminalSafe(message).c_str());
}

// Reads the folder, shows its warnings; false (after the message) when it
// cannot be trusted or the read was stopped.
bool ReadFolder(const QString& command, int32_t n, const std::string& dir,
                const std::atomic<bool>* stop, ExactJournalRead& read,
                ExactJournalTrust trust = ExactJournalTrust::CheckedOnly) {
    read = ReadExactJournalFolder(dir, n, stop, trust);
    for (const std::string& warning : read.Warnings) {
        Complain(command, warning);
    }
    if (!read.Error.empty()) {
        Complain(command, read.Error);
        return false;
    }
    if (read.Stopped) {
        Complain(command, "onderbroken");
        return false;
    }
    return true;
}

// SHA-256 over the trusted lines in job order, each in the form the program
// writes it: the same proof gives the same fingerprint however its jobs were
// split over files or in whatever order they were written, and a check value
// recomputed after an edit still changes it.
std::string ProofFingerprint(int32_t n, const ExactJournalRead& read) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [job, line] : read.Lines) {
        const std::string text = ExactJournalLineText(n, line);
        hash.addData(QByteArrayView(text.data(), qsizetype(text.size())));
    }
    return hash.result().toHex().toStdString();
}

} // namespace

int RunJournalStatus(const QString& command, int32_t n, const std::string& dir,
                     const std::atomic<bool>* stop) {
    ExactJournalRead read;
    if (!ReadFolder(command, n, dir, stop, read)) {
        return read.Stopped && read.Error.empty() ? 1 : 2;
    }
    const uint64_t total = ExactSearchJobCount(n);
    const uint64_t done = read.Lines.size();
    std::printf("taken %llu van %llu\n", (unsigned long long)done, (unsigned long long)total);
    const ExactJournalLine* best = BestExactJournalLine(read);
    // A witness is named only when it runs as its job does; one that runs
    // longer than the journal's best where the journal speaks for its job
    // proves the journal wrong.
    bool witnessesFit = true;
    std::string named;
    for (const ExactJournalWitnessFile& w : ReadExactJournalWitnesses(dir, n)) {
        const bool known = done == total || read.Lines.contains(w.Job);
        if (best != nullptr && w.Length > best->Length && known) {
            Complain(command, WitnessBeyondJournal(w, best->Length, best->Job));
            witnessesFit = false;
        } else if (best != nullptr && w.Job == best->Job) {
            if (w.Length == best->Length) {
                named = w.Path;
            } else {
                Complain(command,
                         "'" + w.Path + "' is geen getuige van taak " + std::to_string(best->Job) +
                             " (lengte " + std::to_string(best->Length) + "): " +
                             (w.Length < 0
                                  ? w.Problem
                                  : "zijn rit is " + std::to_string(w.Length) + " stappen lang") +
                             "; een zoektocht schrijft de juiste opnieuw");
                witnessesFit = false;
            }
        }
    }
    for (const std::string& temporary : ExactJournalTemporaries(dir, n)) {
        Complain(command, "tijdelijk bestand '" + temporary +
                              "': een schrijfactie die nog loopt, of resten van een afgebroken "
                              "zoektocht (een nieuwe zoektocht op deze machine ruimt ze op)");
    }
    if (best == nullptr) {
        std::printf("beste -\n");
    } else {
        std::printf("beste lengte %d taak %llu getuige %s\n", best->Length,
                    (unsigned long long)best->Job,
                    named.empty() ? "-" : TerminalSafe(named).c_str());
    }
    for (const ExactJournalFile& file : read.Files) {
        std::printf("journaal %s %llu regels\n", TerminalSafe(file.Path).c_str(),
                    (unsigned long long)file.Lines);
    }
    if (done > 0) {
        std::printf("vingerafdruk %s\n", ProofFingerprint(n, read).c_str());
    }
    if (!witnessesFit) {
        return 2;
    }
    if (done < total) {
        return 1;
    }
    std::printf("bewezen maximum %d\n", best == nullptr ? -1 : best->Length);
    return 0;
}

int RunJournalVerify(const QString& command, int32_t n, const std::string& dir, uint64_t count,
                     uint64_t seed, int32_t threads, bool terminal, const std::atomic<bool>* stop) {
    ExactJournalRead read;
    if (!ReadFolder(command, n, dir, stop, read)) {
        return read.Stopped && read.Error.empty() ? 1 : 2;
    }
    if (read.Lines.empty()) {
        Complain(command, "er staan geen journaalregels voor N = " + std::to_string(n) + " in '" +
                              dir + "'; er is niets na te gaan.");
        return 2;
    }
    const uint64_t total = ExactSearchJobCount(n);
    if (read.Lines.size() < total) {
        Complain(command, "let op: het journaal is niet compleet (" +
                              std::to_string(read.Lines.size()) + " van " + std::to_string(total) +
                              " taken); --status zegt meer.");
    }
    const auto start = std::chrono::steady_clock::now();
    std::function<void(uint64_t, uint64_t)> progress;
    // In a log too: --seed with it draws the same jobs again.
    std::fprintf(stderr, "begingetal %llu\n", (unsigned long long)seed);
    if (terminal) {
        progress = [&](uint64_t done, uint64_t jobs) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "\r%llu van %llu taken opnieuw gedaan, %.0f s   ",
                         (unsigned long long)done, (unsigned long long)jobs, seconds);
            std::fflush(stderr);
        };
    }
    const ExactJournalVerification result =
        VerifyExactJournal(read, n, count, seed, threads, stop, progress);
    if (terminal) {
        std::fprintf(stderr, "\r%60s\r", "");
    }
    if (result.Differs) {
        const ExactJournalDifference& d = result.First;
        std::printf("verschil taak %llu in %s: journaal lengte %d ritten %llu, opnieuw lengte %d "
                    "ritten %llu\n",
                    (unsigned long long)d.Line.Job,
                    TerminalSafe(ExactJournalPlace(read, d.Line)).c_str(), d.Line.Length,
                    (unsigned long long)d.Line.Runs, d.Length, (unsigned long long)d.Runs);
        return 1;
    }
    if (!result.Complete) {
        Complain(command, "onderbroken na " + std::to_string(result.Jobs) +
                              " taken; de controle is niet af.");
        return 1;
    }
    std::printf("geverifieerd %llu taken, geen verschil\n", (unsigned long long)result.Jobs);
    return 0;
}

int RunJournalConvert(const QString& command, int32_t n, const std::string& dir,
                      const std::atomic<bool>* stop) {
    // The warnings of the read, then the conversion reads again by the same
    // rules, so every line is judged as the search judges it.
    ExactJournalRead read;
    if (!ReadFolder(command, n, dir, stop, read, ExactJournalTrust::AlsoUnchecked)) {
        return 2;
    }
    const ExactJournalConversion conversion = ConvertExactJournals(dir, n, stop);
    for (const ExactJournalFile& file : conversion.Converted) {
        std::printf("omgezet %s %llu regels\n", TerminalSafe(file.Path).c_str(),
                    (unsigned long long)file.Lines);
    }
    if (!conversion.Error.empty()) {
        Complain(command, conversion.Error);
        return 2;
    }
    if (conversion.Converted.empty()) {
        std::printf("niets om te zetten\n");
    }
    return 0;
}
