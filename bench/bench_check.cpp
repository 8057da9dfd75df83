// How long `telmaris check` takes over a folder of entries: makes COUNT start-
// data files (default 10 000) of mixed sizes 4..25 in a temporary folder,
// times the whole check in this process (listing, reading, judging, ranking,
// the table) and then the built program end to end, and removes the folder.
// Then it draws the pictures of the first 1,000 entries as `telmaris render`
// makes them (PNG, scale 1), beside a check of the same entries, in this
// process on one core and with the built program end to end. Last it writes
// the entries as a mailbox of COUNT messages (an mbox file, each entry a
// base64 attachment, every tenth message without one) and times checking it.
//
//   bench-check [COUNT]
#include "benchutil.h"
#include "contest/checkfiles.h"
#include "contest/checktable.h"
#include "contest/entrypicture.h"
#include "contest/entrycheck.h"
#include "base/readfile.h"
#include "base/startdata.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. RunProgram passes it on, so a child also gets the
// QT_QPA_PLATFORM that main sets.
extern char** environ;

namespace {

// A mix like a real batch: most claims right, some too high or too low, a few
// without a number, a few files broken.
std::string MakeEntry(std::mt19937& random, EntryChecker& checker) {
    // Both bounds are included. The draws come from one shared generator, so adding, dropping or
    // moving a pick changes the entries that follow.
    const auto pick = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    const int32_t n = pick(4, LargeSize);
    // Tenths of the cells that become 1: at 3 the draws 0, 1 and 2 pass, about 30 %; at 0 no cell
    // does and at 10 every cell does.
    const int32_t density = pick(0, 10);
    TLLArray board{};
    for (int32_t x = 1; x <= n; ++x) {
        for (int32_t y = 1; y <= n; ++y) {
            board[x][y] = pick(0, 9) < density ? 1 : 0;
        }
    }
    const int32_t x = pick(1, n);
    const int32_t y = pick(1, n);
    const int32_t o = pick(1, 4);
    // The true length is not known yet, so the checker first runs these lines as they are; the
    // line with the claim is overwritten below.
    std::vector<std::string> lines = StartDataLines(n, board, x, y, o, 0);
    const int64_t length = checker.Check(StartDataFileText(lines)).length;
    // Of 100 values, 0..14 claim too much, 15..29 claim anything from 0 to the true length (so now
    // and then the right one), 30..34 put a word for the number, 35 and 36 damage a line, and
    // 37..99 keep the right claim.
    const int32_t kind = pick(0, 99);
    std::string claim = std::to_string(length);
    if (kind < 15) {
        claim = std::to_string(length + pick(1, 50));
    } else if (kind < 30) {
        claim = std::to_string(pick(0, static_cast<int32_t>(length)));
    } else if (kind < 35) {
        claim = "veel";
    } else if (kind < 37) {
        // Only the first two characters change and the claim stays right. substr(2) throws on a
        // line shorter than two characters.
        lines[1] = "0x" + lines[1].substr(2);
    }
    // The index moves with the board side: 7 for n = 4, 28 for n = 25. It must match the layout
    // that StartDataLines gives.
    lines[static_cast<std::size_t>(n) + 3] = claim + " Aantal stappen van de auto";
    return StartDataFileText(lines);
}

// Returns true only if all bytes were taken and the close succeeded as well.
bool WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that it also runs after a short write. It flushes the
    // buffer, so a full disk may show only here.
    return std::fclose(f) == 0 && written;
}

// Wall time of one run of `program arguments...`, its output thrown away;
// `cpu` gets its user + system time, which the other load on the machine does
// not inflate.
double RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                  int& status, double& cpu) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // By convention argv[0] is the program itself, and the list must end in a null pointer. The
    // pointers lead into the caller's strings, which outlive the call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // The clock starts before the spawn, so creating and loading the process is part of the time.
    const BenchClock::time_point t0 = BenchClock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        // No exit status: WIFEXITED is false for -1, so the callers' tests catch it. `cpu` keeps
        // the value the caller gave it.
        status = -1;
        return 0;
    }
    rusage usage{};
    // wait4 gives the usage of this one child; getrusage with RUSAGE_CHILDREN would add up the
    // earlier runs too.
    wait4(pid, &status, 0, &usage);
    const double seconds = SecondsSince(t0);
    // Whole seconds and microseconds are summed apart: 1 s + 700000 us user and 0 s + 600000 us
    // system give 1 + 1.3 = 2.3 s.
    cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

// Checks and draws the pictures of `paths` as `telmaris render` does, on this
// thread, and prints the time per entry of each beside the other.
void BenchPictures(const std::vector<std::string>& paths, const std::string& folder) {
    std::vector<EntrySource> sources;
    for (const std::string& path : paths) {
        sources.push_back({path, {}});
    }
    std::vector<double> checks;
    std::vector<double> pictures;
    std::size_t drawn = 0;
    std::size_t pngBytes = 0;
    for (int round = 0; round < 3; ++round) {
        double t0 = ThreadSeconds();
        const std::vector<CheckedEntry> entries = CheckSources(sources);
        checks.push_back(ThreadSeconds() - t0);

        t0 = ThreadSeconds();
        // The checker, the picture and the buffer are made inside the timed part, once per round,
        // and then serve all entries of that round.
        EntryChecker checker;
        EntryPicture picture(1.0);
        std::string buffer;
        // Reset in each round, so that the printed count and size are those of one round and not
        // of three together.
        drawn = 0;
        pngBytes = 0;
        for (const std::string& path : paths) {
            // An empty result means the file was read; only then does the buffer hold this entry
            // and may the checker look at it.
            if (!ReadEntryFile(path, MaxStartDataBytes + 1, buffer).empty() ||
                checker.Check(buffer).verdict == Verdict::Refused) {
                continue;
            }
            // Refused entries were skipped above, so the data is used without another test. This
            // parses the text a second time, which counts in the time.
            picture.setEntry(ReadStartData(buffer).data);
            pngBytes += std::size_t(picture.composePng(QString::fromStdString(path)).size());
            ++drawn;
        }
        pictures.push_back(ThreadSeconds() - t0);
    }
    // The times are divided by all entries, skipped ones included, but the picture size by those
    // drawn; hence the guard there against zero. main lets no empty list through.
    const double n = double(paths.size());
    std::printf("%zu entries: check %.3f ms per entry; render to PNG at scale 1 (read, check, "
                "draw, encode; %zu pictures, %.0f kB each) %.2f ms per entry (CPU of one "
                "thread, median of 3)\n",
                paths.size(), 1000 * Median(checks) / n, drawn,
                drawn > 0 ? double(pngBytes) / double(drawn) / 1000 : 0.0,
                1000 * Median(pictures) / n);

    std::string out = folder + "/pictures";
    mkdir(out.c_str(), 0700);
    // All paths go on one command line. With at most 1000 of them, some 44 bytes each under /tmp,
    // it stays far below the usual system limit.
    std::vector<std::string> arguments{"render", "--out-dir", out};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    int status = 0;
    double cpu = 0;
    const double wall = RunProgram(TELMARIS_BINARY, arguments, status, cpu);
    std::printf("telmaris render %zu entries, end to end with the files written: %.2f ms wall, "
                "%.2f ms CPU per entry (exit status %d)\n",
                paths.size(), 1000 * wall / n, 1000 * cpu / n,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    // The pictures are sought under the entry's name with the last four characters replaced:
    // /T2012auto-000007.txt becomes /T2012auto-000007.png. Where no picture was made, unlink just
    // fails. They must go first, as rmdir removes only an empty folder.
    for (const std::string& path : paths) {
        const std::size_t slash = path.rfind('/');
        std::string name = path.substr(slash);
        name = name.substr(0, name.size() - 4) + ".png";
        unlink((out + name).c_str());
    }
    rmdir(out.c_str());
}

// MIME allows at most 76 characters on a base64 line. That is 57 bytes, so 100 bytes give 136
// characters, in lines of 76 and 60; mid() cuts the last one short. Empty input gives no line.
std::string Base64Lines(const std::string& bytes) {
    const QByteArray encoded = QByteArray::fromStdString(bytes).toBase64();
    std::string out;
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        out += encoded.mid(i, 76).toStdString() + "\n";
    }
    return out;
}

// The entries as a mailbox, timed in this process (read with GMime, judge,
// rank, table) and with the built program end to end.
void BenchMailbox(const std::vector<std::string>& paths, const std::string& folder) {
    const std::string mbox = folder + "/inzendingen.mbox";
    std::string text;
    std::string buffer;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        char head[512];
        // The "From " line starts a message in an mbox, and the empty line after the boundary
        // parameter ends the headers. i % 60 keeps the minutes valid: message 75 gets 10:15. The
        // text is some 350 characters, so it fits the buffer.
        std::snprintf(head, sizeof head,
                      "From MAILER-DAEMON Sun Mar  1 12:00:00 2026\n"
                      "From: Deelnemer %zu <deelnemer%zu@example.nl>\n"
                      "To: prijsvraag@example.nl\nSubject: Inzending\n"
                      "Date: Mon, 02 Mar 2026 10:%02zu:00 +0100\nMessage-ID: <%zu@example.nl>\n"
                      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"grens\"\n\n"
                      "--grens\nContent-Type: text/plain; charset=utf-8\n\n"
                      "Hierbij mijn inzending.\n\n",
                      i, i, i % 60, i);
        text += head;
        // Messages 9, 19, 29 and so on get no attachment, and their files are not read. Base64 has
        // no spaces, so no attachment line can pass for a "From " line.
        if (i % 10 != 9 && ReadEntryFile(paths[i], MaxStartDataBytes + 1, buffer).empty()) {
            text += "--grens\nContent-Type: text/plain; name=\"T2012auto8.txt\"\n"
                    "Content-Disposition: attachment; filename=\"T2012auto8.txt\"\n"
                    "Content-Transfer-Encoding: base64\n\n" +
                    Base64Lines(buffer);
        }
        // Closes the multipart body, with or without an attachment; the empty line parts it from
        // the next message.
        text += "--grens--\n\n";
    }
    if (!WriteFile(mbox, text)) {
        std::perror(mbox.c_str());
        return;
    }
    std::vector<double> times;
    std::vector<double> cpu;
    std::size_t rows = 0;
    for (int round = 0; round < 5; ++round) {
        // Wall time also holds waiting, such as for the disk; the processor time beside it does
        // not.
        const BenchClock::time_point t0 = BenchClock::now();
        const double c0 = ThreadSeconds();
        std::vector<CheckedEntry> entries = CheckSources({{mbox, {}}});
        RankEntries(entries);
        // The table is dropped: it is made only so that its cost is in the time.
        FormatCheckTable(entries);
        cpu.push_back(ThreadSeconds() - c0);
        times.push_back(SecondsSince(t0));
        // One source, the mailbox, yields many entries; the number is printed beside that of the
        // messages for comparison.
        rows = entries.size();
    }
    std::printf("mailbox of %zu messages (%.1f MB): in process (read with GMime, judge, rank, "
                "table) median %.3f s wall, %.3f s CPU of the thread, %zu rows\n",
                paths.size(), double(text.size()) / 1e6, Median(times), Median(cpu), rows);
    std::vector<double> runs;
    std::vector<double> cpus;
    int status = 0;
    for (int round = 0; round < 5; ++round) {
        double runCpu = 0;
        runs.push_back(RunProgram(TELMARIS_BINARY, {"check", mbox}, status, runCpu));
        cpus.push_back(runCpu);
    }
    std::printf("telmaris check on that mailbox, end to end: median %.3f s wall, %.3f s CPU "
                "(exit status %d)\n",
                Median(runs), Median(cpus), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    // main's rmdir at the end needs the folder empty.
    unlink(mbox.c_str());
}

} // namespace

int main(int argc, char* argv[]) {
    // The pictures need fonts and images, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform in this constructor, so the variable must be set before it.
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so "abc" ends in the usage line just as 0 and -5
    // do.
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench-check [COUNT]\n");
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/bench-check-XXXXXX";
    // mkdtemp replaces the six X's in the string itself, so from here on `folder` holds the real
    // name.
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }

    // A fixed seed makes runs comparable. The distributions may differ between standard libraries,
    // so the same entries are certain only with the same one.
    std::mt19937 random(2012);
    EntryChecker maker;
    std::vector<std::string> paths;
    std::size_t bytes = 0;
    const BenchClock::time_point made = BenchClock::now();
    for (int i = 0; i < count; ++i) {
        char name[32];
        // Six digits with leading zeros make the order of the names that of the numbers, up to
        // 999999.
        std::snprintf(name, sizeof name, "/T2012auto-%06d.txt", i);
        const std::string entry = MakeEntry(random, maker);
        paths.push_back(folder + name);
        bytes += entry.size();
        if (!WriteFile(paths.back(), entry)) {
            std::perror(paths.back().c_str());
            return 1;
        }
    }
    std::printf("%d entries of sizes 4..25 (%.1f MB) made in %.2f s in %s\n", count,
                double(bytes) / 1e6, SecondsSince(made), folder.c_str());

    std::vector<double> times;
    std::size_t refused = 0;
    int64_t steps = 0;
    std::size_t tableBytes = 0;
    for (int round = 0; round < 5; ++round) {
        const BenchClock::time_point t0 = BenchClock::now();
        const GatheredSources gathered = GatherSources({folder});
        std::vector<CheckedEntry> entries = CheckSources(gathered.sources);
        RankEntries(entries);
        tableBytes = FormatCheckTable(entries).size();
        times.push_back(SecondsSince(t0));
        // Counted after the time is taken, and from zero in each round, so the totals are those of
        // the last round.
        refused = 0;
        steps = 0;
        for (const CheckedEntry& e : entries) {
            refused += e.check.verdict == Verdict::Refused ? 1 : 0;
            steps += e.check.length;
        }
    }
    std::printf("in process (list, read, judge, rank, table): median %.3f s, best %.3f s "
                "(%zu refused, %lld car steps, table %.1f MB)\n",
                Median(times), *std::min_element(times.begin(), times.end()), refused,
                static_cast<long long>(steps), double(tableBytes) / 1e6);

    std::vector<double> runs;
    std::vector<double> cpus;
    int status = 0;
    for (int round = 0; round < 5; ++round) {
        double cpu = 0;
        runs.push_back(RunProgram(TELMARIS_BINARY, {"check", folder}, status, cpu));
        cpus.push_back(cpu);
    }
    // Covers a failed start (-1) and an end by a signal. Only the status of the last run is looked
    // at.
    if (status < 0 || !WIFEXITED(status)) {
        std::printf("telmaris check: could not run %s\n", TELMARIS_BINARY);
    } else {
        std::printf("telmaris check %d entries, end to end: median %.3f s wall, %.3f s CPU "
                    "(user + system; exit status %d)\n",
                    count, Median(runs), Median(cpus), WEXITSTATUS(status));
    }

    // Runs after the folder checks above, because it puts its own folder inside this one. With
    // fewer than 1000 entries it takes them all.
    BenchPictures(std::vector<std::string>(paths.begin(),
                                           paths.begin() + std::min<std::ptrdiff_t>(1000, count)),
                  folder);

    // Also after the folder checks: the mailbox lies in the same folder and would otherwise be
    // among the files listed there.
    BenchMailbox(paths, folder);

    for (const std::string& path : paths) {
        unlink(path.c_str());
    }
    rmdir(folder.c_str());
    return 0;
}
