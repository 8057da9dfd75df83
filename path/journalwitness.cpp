// The witness of the best job, kept beside the journals as a start-data file,
// and the temporary files a killed run leaves beside them.
#include "path/journalshared.h"

#include "base/readfile.h"
#include "base/startdata.h"
#include "base/state.h"
#include "path/endrun.h"
#include "path/exactsearch.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace exactjournal;

// The witness names of side n in the folder: nN-taak-J.txt, J plain.
std::vector<std::pair<uint64_t, std::string>> WitnessNames(const std::string& dir, int32_t n) {
    const std::string prefix = Prefix(n) + "taak-";
    std::vector<std::string> names;
    std::string ignored;
    ListFolder(
        dir,
        [&](const std::string& name) {
            return name.starts_with(prefix) && name.ends_with(".txt") &&
                   name.size() > prefix.size() + 4;
        },
        names, ignored);
    std::vector<std::pair<uint64_t, std::string>> witnesses;
    for (const std::string& name : names) {
        uint64_t job = 0;
        if (ParsePlain(
                std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4),
                job)) {
            witnesses.emplace_back(job, name);
        }
    }
    return witnesses;
}

// Reads and runs a witness as `telmaris check` does: the start-data reader,
// then the run from a fresh board until it leaves, or until it is seen never
// to end.
ExactJournalWitnessFile ReadWitness(const std::string& path, int32_t n, uint64_t job) {
    ExactJournalWitnessFile witness;
    witness.Job = job;
    witness.Path = path;
    std::string bytes;
    if (const std::string error = ReadEntryFile(path, MaxStartDataBytes + 1, bytes);
        !error.empty()) {
        witness.Problem = error;
        return witness;
    }
    const StartDataReadResult read = ReadStartData(bytes);
    if (!read.ok) {
        witness.Problem = "geen bestand met startgegevens: " + read.message;
        return witness;
    }
    const StartData& d = read.data;
    if (d.N != n) {
        witness.Problem = "een bord van " + std::to_string(d.N) + " x " + std::to_string(d.N);
        return witness;
    }
    // The search's runs start on the board; one from the ring outside may be
    // a move longer than the maximum without saying anything about it.
    if (d.InitX < 1 || d.InitX > n || d.InitY < 1 || d.InitY > n) {
        witness.Problem = "de start ligt niet op het bord";
        return witness;
    }
    auto s = std::make_unique<ProgramState>();
    SetStartValues(*s);
    s->GameNSize = d.N;
    s->CelNSize = DisplaySize / d.N;
    s->InitPixellArray = d.Board;
    s->PixellArray = d.Board;
    s->BezoekCountArray = TLLArray{};
    s->InitX = s->OldX = s->NewX = d.InitX;
    s->InitY = s->OldY = s->NewY = d.InitY;
    s->InitO = s->OldO = s->NewO = d.InitO;
    s->PC = 0;
    s->GameStatus = G23;
    EndRun run(*s);
    if (run.Advance(EndRun::MaxMoves) != EndRun::Outcome::Edge) {
        witness.Problem = "de auto komt nooit aan de rand";
        return witness;
    }
    witness.Length = run.Moves();
    return witness;
}

} // namespace

namespace exactjournal {

bool TidyWitnesses(const std::string& dir, int32_t n,
                   const std::map<uint64_t, ExactJournalLine>& known, bool complete,
                   int32_t bestLength, uint64_t bestJob, bool& writeOwn, std::string& error) {
    const std::vector<ExactJournalWitnessFile> witnesses = ReadExactJournalWitnesses(dir, n);
    const uint64_t total = ExactSearchJobCount(n);
    // A run longer than the journal's best, where the journal speaks for the
    // job, proves the journal wrong: that proof is kept, never deleted.
    for (const ExactJournalWitnessFile& w : witnesses) {
        if (w.Length > bestLength && (complete || known.contains(w.Job))) {
            error = WitnessBeyondJournal(w, bestLength, bestJob);
            return false;
        }
    }
    // The best of this process's best and the witnesses other processes
    // (parts running at once) wrote meanwhile for jobs not known here.
    int32_t topLength = bestLength;
    uint64_t topJob = bestJob;
    for (const ExactJournalWitnessFile& w : witnesses) {
        if (w.Length >= 0 && w.Job < total &&
            Beats(static_cast<int32_t>(w.Length), w.Job, topLength, topJob)) {
            topLength = static_cast<int32_t>(w.Length);
            topJob = w.Job;
        }
    }
    writeOwn = topJob == bestJob && topLength == bestLength;
    for (const ExactJournalWitnessFile& w : witnesses) {
        if (w.Job == topJob && w.Length == topLength) {
            writeOwn = false; // the best's witness is there and runs as it should
        } else if (w.Length < 0 ||
                   Beats(topLength, topJob, static_cast<int32_t>(w.Length), w.Job) ||
                   w.Job == topJob) {
            ::unlink(w.Path.c_str());
        }
    }
    return true;
}

void RemoveLeftTemporaries(const std::string& dir, int32_t n, std::vector<std::string>* found) {
    const std::string host = HostName();
    std::vector<std::string> names;
    std::string ignored;
    ListFolder(
        dir,
        [&](const std::string& name) {
            return name.starts_with(Prefix(n)) && name.find(TemporaryMark) != std::string::npos;
        },
        names, ignored);
    for (const std::string& name : names) {
        const std::string path = JoinPath(dir, name);
        if (found != nullptr) {
            found->push_back(path);
            continue;
        }
        // "F.tmp-HOST-PID": only a process of this host can be asked whether
        // it still runs; a name of another form or host stays.
        const std::size_t mark = name.rfind(TemporaryMark);
        const std::string owner = name.substr(mark + std::string_view(TemporaryMark).size());
        const std::size_t dash = owner.rfind('-');
        uint64_t pid = 0;
        if (dash == std::string::npos || owner.substr(0, dash) != host ||
            !ParsePlain(std::string_view(owner).substr(dash + 1), pid) || pid > INT32_MAX ||
            pid == 0) {
            continue;
        }
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            ::unlink(path.c_str());
        }
    }
}

} // namespace exactjournal

std::string WitnessBeyondJournal(const ExactJournalWitnessFile& witness, int32_t bestLength,
                                 uint64_t bestJob) {
    return "'" + witness.Path + "' rijdt " + std::to_string(witness.Length) +
           " stappen, langer dan " + std::to_string(bestLength) +
           ", de langste rit die het journaal geeft (taak " + std::to_string(bestJob) +
           "): het journaal klopt niet; de getuige blijft staan";
}

std::vector<ExactJournalWitnessFile> ReadExactJournalWitnesses(const std::string& dir, int32_t n) {
    std::vector<ExactJournalWitnessFile> witnesses;
    for (const auto& [job, name] : WitnessNames(dir, n)) {
        const std::string path = JoinPath(dir, name);
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            witnesses.push_back(ReadWitness(path, n, job));
        }
    }
    return witnesses;
}

std::string ExactJournalWitness(const std::string& dir, int32_t n, uint64_t job) {
    const std::string path = JoinPath(dir, WitnessName(n, job));
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? path : std::string();
}

std::vector<std::string> ExactJournalTemporaries(const std::string& dir, int32_t n) {
    std::vector<std::string> found;
    RemoveLeftTemporaries(dir, n, &found);
    return found;
}
