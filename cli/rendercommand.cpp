/*
 * Turns contest entry files into PNG or SVG pictures, one for each entry that passes the check,
 * and sets up the Qt application that painting needs. CommandPaints reads the raw argv, so a
 * caller can decide before Qt starts whether to build the application with
 * MakePaintingApplication. RunRenderCommand settles the options, gathers the sources and checks
 * every target, and then takes the sources one by one: read, judge, draw, write. Wrong usage ends
 * the run before the first picture. After that a refused entry or a failed write is reported, the
 * loop goes on, and the exit status remembers it.
 */
#include "cli/commands.h"

#include "contest/checkfiles.h"
#include "cli/commandline.h"
#include "cli/progressline.h"
#include "cli/standardoutput.h"
#include "contest/checktable.h"
#include "contest/entrypicture.h"
#include "cli/outputfile.h"
#include "contest/entrycheck.h"
#include "base/startdata.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The scale range and the exit statuses are written out by hand here, so a change to LargestScale
// or to the last return of RunRenderCommand needs a change in this text as well.
const char* const Help =
    "Gebruik: telmaris render [OPTIES] BESTAND|MAP...\n"
    "\n"
    "Maakt van elk startgegevensbestand van Kronkelrit een plaatje: links het\n"
    "startbord (het ontwerp met de gele auto op zijn start, zoals na \"Ophalen\"),\n"
    "rechts het bord als de auto de rand heeft bereikt (met elk aantal bezoeken en\n"
    "de zwarte auto), daaronder \"N × N, start (x,y) richting o, lengte L\" en de\n"
    "naam van het bestand. De borden zijn die van het venster, pixel voor pixel.\n"
    "Van een map worden alle bestanden erin genomen, niet die in submappen.\n"
    "\n"
    "Opties:\n"
    "  --png               schrijf PNG (zo gaat het ook zonder deze optie)\n"
    "  --svg               schrijf SVG\n"
    "  --out BESTAND       schrijf het plaatje naar BESTAND (bij één invoerbestand)\n"
    "  --out-dir MAP       schrijf de plaatjes in MAP, elk met de naam van zijn\n"
    "                      bestand en .png of .svg in plaats van .txt (zonder\n"
    "                      --out of --out-dir: in de huidige map)\n"
    "  --scale S           S keer zo groot (1 tot en met 8; 1 is 600 pixels per bord),\n"
    "                      op die grootte getekend, dus even scherp\n"
    "  -h, --help          toon deze hulp\n"
    "\n"
    "Een bestand dat niet gelezen kan worden krijgt de melding van 'telmaris check'\n"
    "en geen plaatje. Een bestaand doel dat geen gewoon bestand is (een map, een\n"
    "apparaat, een pijp) wordt nooit vervangen, en een invoerbestand evenmin: dan\n"
    "wordt er niets gemaakt.\n"
    "\n"
    "Afsluitstatus: 0 als elk plaatje geschreven is, 1 als er een bestand geweigerd\n"
    "is, 2 bij verkeerd gebruik of als een plaatje niet geschreven kan worden.\n";

// Serves both the range check and the complaint about it, so those two stay in step.
constexpr int LargestScale = 8;

// The picture's name for an entry file: its own name with .png or .svg in
// place of a last .txt (in any case), byte for byte.
std::string PictureName(const std::string& path, const std::string& suffix) {
    // Without a slash the whole path is the name. With suffix "png", "in/Rit.TXT" gives "Rit.TXT"
    // and then "Rit.png", while "in/rit.dat" keeps its ending and gives "rit.dat.png".
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() >= 4) {
        std::string end = name.substr(name.size() - 4);
        // Only A to Z are lowered, by hand, so the outcome does not depend on the locale and the
        // bytes of non-ASCII letters are left alone. The copy is used for comparing; the name
        // itself keeps its case.
        std::transform(end.begin(), end.end(), end.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        if (end == ".txt")
            name.resize(name.size() - 4);
    }
    return name + "." + suffix;
}

// Adds a slash only when the folder does not end in one: "uit" and "uit/" both give "uit/rit.png".
// The folder must not be empty, because the result would then start at the root; RunRenderCommand
// passes "." or a folder that IsFolder has accepted.
std::string JoinPath(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// stat follows symbolic links, so a link to a folder counts as a folder. A path that does not
// exist or cannot be examined counts as none.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the whole file or nothing: an existing file is replaced only when the
// new one is complete, and a target that is not a regular file is left alone.
// Returns an empty string on success, else a Dutch reason.
std::string WritePictureFile(const std::string& path, const QByteArray& bytes) {
    // No bytes means that composing the picture failed. Stopping here keeps an existing picture
    // from being replaced by an empty file.
    if (bytes.isEmpty())
        return "het plaatje kan niet worden gemaakt.";
    // The view does not copy the picture, so bytes has to stay alive and unchanged until write
    // returns.
    const std::string reason =
        OutputFile(path).write(std::string_view(bytes.constData(), bytes.size()));
    return reason.empty() ? reason : "het kan niet worden geschreven: " + reason + ".";
}

} // namespace

// Everything before the last line has to precede the construction of QGuiApplication, which reads
// QT_QPA_PLATFORM and may already log messages. Qt keeps referring to argc and argv, so both must
// outlive the returned application.
std::unique_ptr<QCoreApplication> MakePaintingApplication(int& argc, char** argv) {
    // The command never shows a window: pictures come out the same with or
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Past a file size limit a write must fail and be reported, not kill the
    // program halfway (which would leave a temporary file behind).
    std::signal(SIGXFSZ, SIG_IGN);
    // Qt's remarks about the session it starts in (no runtime folder under
    // sudo or cron) are not the user's business and would mix with ours.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Fatal messages are printed whatever their text, because Qt aborts after one and the user
        // would otherwise see no cause.
        if (type == QtFatalMsg || !message.startsWith(QLatin1String("QStandardPaths:")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Works on plain argv with strcmp because it has to answer before there is an application.
// "render" paints in any case, "check" only when one of its arguments is exactly "--html", and a
// missing or different subcommand does not.
bool CommandPaints(int argc, char** argv) {
    if (argc < 2)
        return false;
    if (std::strcmp(argv[1], "render") == 0)
        return true;
    if (std::strcmp(argv[1], "check") != 0)
        return false;
    for (int k = 2; k < argc; ++k)
        if (std::strcmp(argv[k], "--html") == 0)
            return true;
    return false;
}

// The first argument is the command's own name: it opens the messages, and the parser skips it as
// it would a program name.
int RunRenderCommand(const QStringList& arguments) {
    const QString command = arguments.at(0);
    QCommandLineParser parser;
    const QCommandLineOption pngOption(QStringLiteral("png"));
    const QCommandLineOption svgOption(QStringLiteral("svg"));
    const QCommandLineOption outOption(QStringLiteral("out"), QString(), QStringLiteral("BESTAND"));
    const QCommandLineOption outDirOption(QStringLiteral("out-dir"), QString(),
                                          QStringLiteral("MAP"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QString(), QStringLiteral("S"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    for (const QCommandLineOption& o :
         {pngOption, svgOption, outOption, outDirOption, scaleOption, helpOption})
        parser.addOption(o);
    // parse is used instead of process, which would print its own message and exit. This way each
    // error passes through ShowUsageError.
    if (!parser.parse(arguments)) {
        // Without unknown names the failure lies in a value: one is missing, or a plain switch was
        // given one. The message covers both cases.
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return ShowUsageError(command, "--out, --out-dir en --scale hebben een waarde nodig; "
                                           "de andere opties nemen er geen.");
        const QString name = unknown.first().size() == 1 ? QStringLiteral("-") + unknown.first()
                                                         : QStringLiteral("--") + unknown.first();
        return ShowUsageError(command, "onbekende optie '" + ArgumentBytes(name) + "'.");
    }
    if (parser.isSet(helpOption)) {
        // Whether it arrived is judged when the command ends.
        WriteStandardOutput(Help);
        return 0;
    }
    if (parser.isSet(pngOption) && parser.isSet(svgOption))
        return ShowUsageError(command, "kies --png of --svg, niet allebei.");
    if (parser.isSet(outOption) && parser.isSet(outDirOption))
        return ShowUsageError(command, "kies --out of --out-dir, niet allebei.");
    int scale = 1;
    if (parser.isSet(scaleOption)) {
        bool ok = false;
        // toInt accepts whole numbers only, so "2.5" and "groot" leave ok false and are refused
        // just like 0 and 9.
        scale = parser.value(scaleOption).toInt(&ok);
        if (!ok || scale < 1 || scale > LargestScale)
            return ShowUsageError(command, "--scale moet een geheel getal van 1 tot en met " +
                                               std::to_string(LargestScale) + " zijn.");
    }
    const bool svg = parser.isSet(svgOption);
    const std::string suffix = svg ? "svg" : "png";
    // Names are used byte for byte as given.
    std::string outDir = ".";
    if (parser.isSet(outDirOption)) {
        outDir = ArgumentBytes(parser.value(outDirOption));
        // Checked before any source is gathered, so a mistyped folder is reported once instead of
        // once for each picture.
        if (!IsFolder(outDir))
            return ShowUsageError(command, "'" + outDir + "' is geen map.");
    }

    const QStringList names = parser.positionalArguments();
    if (names.isEmpty())
        return ShowUsageError(command, "geef een of meer bestanden of mappen op.");
    std::vector<std::string> paths;
    for (const QString& name : names)
        paths.push_back(ArgumentBytes(name));
    // The result has three parts with different weight: a usage error ends the command, notes are
    // shown and the run continues, and an empty list of sources is a normal end with status 0.
    const GatheredSources gathered = GatherSources(paths);
    if (!gathered.usageError.empty())
        return ShowUsageError(command, gathered.usageError);
    for (const std::string& note : gathered.notes)
        ShowMessage(command, note);
    if (gathered.sources.empty()) {
        ShowMessage(command, "geen bestanden gevonden.");
        return 0;
    }

    // Every target is known before anything is read or written, so that two
    // entries never overwrite each other's picture and no picture replaces
    // an entry.
    std::vector<std::string> targets;
    // From here on targets[k] belongs to gathered.sources[k]. Both branches add exactly one target
    // per source, and the drawing loop relies on that.
    if (parser.isSet(outOption)) {
        if (gathered.sources.size() != 1)
            return ShowUsageError(command, "--out geldt voor één bestand; gebruik --out-dir voor "
                                           "meer.");
        targets.push_back(ArgumentBytes(parser.value(outOption)));
    } else {
        // Names can clash because the source folder is dropped and the ending is replaced:
        // "a/rit.txt" and "b/rit.TXT" both become "./rit.png", so the second insert fails and
        // nothing is made.
        std::set<std::string> seen;
        for (const EntrySource& source : gathered.sources) {
            std::string target = JoinPath(outDir, PictureName(source.path, suffix));
            if (!seen.insert(target).second)
                return ShowUsageError(command, "twee bestanden zouden allebei '" + target +
                                                   "' worden; gebruik aparte mappen.");
            targets.push_back(std::move(target));
        }
    }
    // This has to follow the list of targets and precede the loop: one refused target stops the
    // whole command while no picture has been written yet.
    const InputFiles inputs(gathered.sources);
    for (const std::string& target : targets)
        if (const std::string refusal = inputs.refusal(target); !refusal.empty())
            return ShowUsageError(command, refusal);

    EntryChecker checker;
    EntryPicture picture(scale);
    std::string buffer;
    // Kept outside the loop together with the checker, the picture and the buffer, and filled
    // again for each entry. After a refusal it may still hold an earlier entry, so it must not be
    // drawn then.
    StartData data;
    bool anyRefused = false;
    bool anyUnwritten = false;
    ProgressLine progress(gathered.sources.size(), "%zu van %zu plaatjes gemaakt");
    for (std::size_t k = 0; k < gathered.sources.size(); ++k) {
        const EntrySource& source = gathered.sources[k];
        // Read and judged as `telmaris check` does, with its messages.
        EntryCheck check;
        // A source can arrive already refused; it is then not opened at all, and its reason takes
        // the same route as a read error or a failed check.
        if (!source.refusal.empty()) {
            check = RefusedEntry(source.refusal);
        } else if (std::string reason = ReadEntryFile(source.path, MaxStartDataBytes + 1, buffer);
                   !reason.empty()) {
            check = RefusedEntry(std::move(reason));
        } else {
            check = checker.Check(buffer, &data);
        }
        if (check.verdict == Verdict::Refused) {
            // The progress line is wiped first so that the message does not end up on the same
            // terminal line.
            progress.clear();
            ShowMessage(command, source.path + ": " + VerdictText(check));
            anyRefused = true;
            continue;
        }
        picture.setEntry(data);
        const QString shownName = QString::fromStdString(TerminalSafe(source.path));
        const QByteArray bytes =
            svg ? picture.composeSvg(shownName) : picture.composePng(shownName);
        // A failed write does not end the loop, since the other targets may still succeed.
        if (const std::string reason = WritePictureFile(targets[k], bytes); !reason.empty()) {
            progress.clear();
            ShowMessage(command, targets[k] + ": " + reason);
            anyUnwritten = true;
        }
        progress.show(k + 1);
    }
    progress.clear();
    // A write failure outweighs a refusal: with one refused entry and one unwritten picture the
    // status is 2, with the refusal alone it is 1.
    return anyUnwritten ? 2 : anyRefused ? 1 : 0;
}
