// `telmaris check` on mail as the jury gets it: the built program on an mbox
// and a Maildir written by Python's email package (tests/mail), the address
// column of the CSV, a page without addresses, entries unpacked into a
// folder, and hostile mail made here: a 50 MB attachment, 100,000 parts,
// deep nesting, "From " lines in a body, a FIFO among the messages.
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include "bytefiles.h"
#include "contest/unpackfolder.h"
#include "telmarisprocess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the built command as a child process and compares its table, CSV, page, messages and exit
// status with fixed bytes, so nearly all of it sees the checker from outside. Check fixes the
// folder, time limit and zone, and the mail comes either from the fixture folder or from text put
// together by MessageHead, EntryPart and NextMessage. Parts are plain concatenation: a head must
// come first, and each piece has to end in a newline for the next boundary to stand at the start
// of a line. Tests that write do so in a temporary folder of their own, so they share only
// constants and can run in any order.
extern char** environ;

namespace {

// The folder comes in at build time, so the tests find their fixtures from any working directory.
QString MailFolder() {
    return QStringLiteral(TELMARIS_TESTS_DIR "/mail");
}

// Dates show in local time; the tests fix the zone.
CommandRun Check(const QStringList& arguments, const QString& folder = MailFolder()) {
    // The default folder lets tests name fixtures by bare file name. A test that passes its own
    // folder must give fixtures by full path. The limit of 60 seconds turns a reader that hangs
    // into a failure instead of a stuck test run.
    RunSetup setup{.folder = folder, .timeoutMs = 60000};
    setup.extraEnvironment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    return RunTelmaris(QStringList{QStringLiteral("check")} + arguments, setup);
}

// The largest resident size of one run of `telmaris check FILE`, in kB; its
// output goes nowhere. (Unused under AddressSanitizer.)
[[maybe_unused]] long PeakKilobytes(const QString& file) {
    // Both byte arrays must stay alive until the spawn has returned, because argv below holds bare
    // pointers into them.
    const QByteArray program = TELMARIS_BINARY;
    const QByteArray path = QFile::encodeName(file);
    // posix_spawn wants pointers to non-const char but does not write through them, hence the
    // casts. The list must end in a null pointer.
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("check"),
                    const_cast<char*>(path.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the program has to be given as a path. It returns the
    // error number itself, with 0 for success, and does not report through errno.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // No real peak is negative, so the caller can tell a failed start from a measurement by
        // asking for a value above 0.
        return -1;
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. getrusage with RUSAGE_CHILDREN would give the
    // largest of all children waited for so far, so an earlier, bigger run would hide the figure
    // of a later, smaller one. On Linux ru_maxrss counts in kB.
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

// Gives the mbox separator line, the headers and the blank line that ends them; the body is up to
// the caller. The separator carries another day than the Date header, so a label showing the Date
// value proves that the header is read and not the separator. The separator line is exactly 44
// bytes with its newline, and a row further down cuts it off by that number.
QByteArray MessageHead(const QByteArray& sender, const QByteArray& boundary) {
    return "From MAILER-DAEMON Sun Mar  1 12:00:00 2026\n"
           "From: " +
           sender +
           "\nDate: Mon, 02 Mar 2026 10:00:00 +0000\nMIME-Version: 1.0\n"
           "Content-Type: multipart/mixed; boundary=\"" +
           boundary + "\"\n\n";
}

// A small entry: 19 steps on a 4 x 4 board.
const QByteArray SmallEntry = "4\r\n0000\r\n0000\r\n0000\r\n0000\r\n(2,2) Startpositie auto\r\n"
                              "3 Startrichting auto\r\n19 Aantal stappen van de auto\r\n";

// Opens a part but does not close the multipart: the caller adds the boundary once more with two
// dashes on both sides, or leaves it out on purpose. The text before it must end in a newline, or
// the boundary is not at the start of a line and is not seen.
QByteArray EntryPart(const QByteArray& boundary, const QByteArray& name) {
    return "--" + boundary +
           "\nContent-Type: application/octet-stream\n"
           "Content-Disposition: attachment; filename=\"" +
           name + "\"\nContent-Transfer-Encoding: base64\n\n" + SmallEntry.toBase64() + "\n";
}

// A message that comes after a hostile one, to show the reader carries on.
QByteArray NextMessage() {
    // The leading newline makes the blank line that mbox readers expect before a separator, also
    // when the message before it was never closed.
    return "\n" + MessageHead("Daarna <daarna@example.nl>", "N") + EntryPart("N", "daarna.txt") +
           "--N--\n";
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot with a partner ending in _data
// runs once for each row the partner adds. Both names must keep matching, or the rows are not
// used.
class TestCheckMail : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void ranksMailbox();
    void readsMaildir();
    void refusesOddMaildirFiles();
    void givesAddressOnlyInCsv();
    void leavesSendersOut();
    void unpacksEntries();
    void namesUnpackedFiles_data();
    void namesUnpackedFiles();
    void stopsUnpackingWhenWritingFails();
    void refusesUnpackFolder_data();
    void refusesUnpackFolder();
    void readsHostileMail_data();
    void readsHostileMail();
    void keepsMemoryBounded_data();
    void keepsMemoryBounded();
};

void TestCheckMail::ranksMailbox() {
    // The whole table is compared byte for byte, so a change in column width, wording or order
    // shows here. Padding counts characters and not bytes: a name with a two-byte letter has one
    // byte more in its cell than the column is wide.
    const CommandRun r = Check({"inzendingen.mbox"});
    QCOMPARE(r.err, QByteArray());
    // Status 1 comes with a finished table that holds refused entries. Messages without an entry
    // do not cause it by themselves: rows in readsHostileMail_data have such a message and expect
    // 0.
    QCOMPARE(r.exitCode, 1);
    // Places are given for each board size apart, so N 4, 6, 8 and 10 each start at 1, and equal
    // lengths share a place. Place follows the computed length and not the claim: the N 6 entry
    // claims 12, measures 43 and still stands first. Within a tie the entry sent first leads and
    // the others follow in byte order of their label, so a label that starts with a sign comes
    // before capitals, and those before small letters. Rows without a place close the table.
    QCOMPARE(
        r.out,
        QByteArray(
                   "plaats  naam              bestand                                             "
                   "                  N  start   richting  claim  lengte  kopie van               "
                   "                        opmerking                                             "
                   "         oordeel\n"
                   "     1  Emma de Wit       Emma de Wit, 2026-03-09 09:09, T2012auto8.txt       "
                   "                  4  (2,2)          3     19      19                          "
                   "                                                                              "
                   "         ok\n"
                   "     1  D                 <script>alert(1)</script> \\x1B[2J, 2026-03-13 09:13"
                   ", T2012auto8.txt   4  (2,2)          3     19      19  Emma de Wit, 2026-03-09"
                   " 09:09, T2012auto8.txt                                                        "
                   "          ok\n"
                   "     1  Bram Peters       Bram Peters, 2026-03-19 09:19, T2012auto8.txt       "
                   "                  4  (2,2)          3     19      19  Emma de Wit, 2026-03-09 "
                   "09:09, T2012auto8.txt                                                         "
                   "         ok\n"
                   "     1  F                 Broken, 2026-03-17 09:17, kapot.txt                 "
                   "                  4  (2,2)          3     19      19  Emma de Wit, 2026-03-09 "
                   "09:09, T2012auto8.txt                                                         "
                   "         ok\n"
                   "     1  C                 Hacker, 2026-03-12 09:12, ../../etc/passwd          "
                   "                  4  (2,2)          3     19      19  Emma de Wit, 2026-03-09 "
                   "09:09, T2012auto8.txt                                                         "
                   "         ok\n"
                   "     1  A                 Hacker, 2026-03-12 09:12, ../../geheim\xC3\xBF.txt  "
                   "                         4  (2,2)          3     19      19  Emma de Wit, 2026"
                   "-03-09 09:09, T2012auto8.txt                                                  "
                   "                ok\n"
                   "     1  B                 Hacker, 2026-03-12 09:12, ../\\xFF\\xFE/../z.txt    "
                   "                    4  (2,2)          3     19      19  Emma de Wit, 2026-03-0"
                   "9 09:09, T2012auto8.txt                                                       "
                   "           ok\n"
                   "     1  Mila Bos          Mr. Bos (docent), 2026-03-11 09:11, diep.txt        "
                   "                  4  (2,2)          3     19      19  Emma de Wit, 2026-03-09 "
                   "09:09, T2012auto8.txt                                                         "
                   "         ok\n"
                   "     1  G                 Ruis, 2026-03-18 09:18, ruis.txt                    "
                   "                  4  (2,2)          3     19      19  Emma de Wit, 2026-03-09 "
                   "09:09, T2012auto8.txt                                                         "
                   "         ok\n"
                   "     1  Tim Kok           Tim Kok, 2026-03-15 09:15, tekst in het bericht     "
                   "                  4  (2,2)          3     19      19  Emma de Wit, 2026-03-09 "
                   "09:09, T2012auto8.txt                                                         "
                   "         ok\n"
                   "     1  H                 onbekende afzender, zonder datum, anoniem.txt       "
                   "                  4  (2,2)          3     19      19  Emma de Wit, 2026-03-09 "
                   "09:09, T2012auto8.txt                                                         "
                   "         ok\n"
                   "     1  E                 zonder.naam@example.nl, 2026-03-14 09:14, T2012auto8"
                   ".txt              4  (2,2)          3     19      19  Emma de Wit, 2026-03-09 "
                   "09:09, T2012auto8.txt                                                         "
                   "         ok\n"
                   "     1  Emma de Wit       Emma de Wit, 2026-03-09 09:09, T2012auto8.txt       "
                   "                  6  (1,6)          4     12      43                          "
                   "                                                                              "
                   "         claim te laag\n"
                   "     1  Chlo\xC3\xAB Smit        Chlo\xC3\xAB Smit, 2026-03-01 09:01, T2012aut"
                   "o8.txt                          8  (2,8)          4    487     487            "
                   "                                                                              "
                   "                       ok\n"
                   "     1  Sem de Boer       Sem de Boer, 2026-03-06 09:06, mijnrit.txt          "
                   "                  8  (2,8)          4    487     487  Chlo\xC3\xAB Smit, 2026-"
                   "03-01 09:01, T2012auto8.txt                                                   "
                   "                ok\n"
                   "     1  Zo\xC3\xAB M\xC3\xBCller        Jan de Vries, 2026-03-02 09:02, T2012a"
                   "uto8.txt                       10  (2,10)         4    901     901            "
                   "                                                                              "
                   "                       ok\n"
                   "     1  Mila Bos          Mr. Bos (docent), 2026-03-11 09:11, doorgestuurd.txt"
                   "                 10  (2,10)         4    901     901  Jan de Vries, 2026-03-02"
                   " 09:02, T2012auto8.txt                                                        "
                   "         ok\n"
                   "     \xE2\x80\x93  Daan Jansen       Daan Jansen, 2026-03-05 09:05, rit.txt   "
                   "                             \xE2\x80\x93  \xE2\x80\x93              \xE2\x80\x93"
                   "      \xE2\x80\x93       \xE2\x80\x93                                         "
                   "         na omzetten: lengte 19 (dubbele regeleinden (CR CR LF) enkel)  geweig"
                   "erd: Regel 2: een kolom van het bord moet 4 cijfers hebben, elk van 0 tot en m"
                   "et 4.\n"
                   "     \xE2\x80\x93  Fatima el Amrani  Fatima el Amrani, 2026-03-04 09:04, T2012"
                   "auto8.txt                    \xE2\x80\x93  \xE2\x80\x93              \xE2\x80\x93"
                   "      \xE2\x80\x93       \xE2\x80\x93                                         "
                   "         na omzetten: lengte 19 (UTF-16 naar gewone tekst)              geweig"
                   "erd: Regel 1: het bestand is in UTF-16 opgeslagen; het moet gewone tekst (ASCI"
                   "I) zijn.\n"
                   "     \xE2\x80\x93  \xE2\x80\x93                 Lotte Visser, 2026-03-07 09:07"
                   "                                        \xE2\x80\x93  \xE2\x80\x93            "
                   "  \xE2\x80\x93      \xE2\x80\x93       \xE2\x80\x93                           "
                   "                                                                              "
                   "        geen inzending\n"
                   "     \xE2\x80\x93  \xE2\x80\x93                 Noah Mulder, 2026-03-08 09:08 "
                   "                                        \xE2\x80\x93  \xE2\x80\x93            "
                   "  \xE2\x80\x93      \xE2\x80\x93       \xE2\x80\x93                           "
                   "                                                                              "
                   "        geen inzending (bijlagen: foto.png, T2012auto8.txt)\n"
                   "     \xE2\x80\x93  Pieter Bakker     Pieter Bakker, 2026-03-03 09:03, T2012aut"
                   "o8.txt                       \xE2\x80\x93  \xE2\x80\x93              \xE2\x80\x93"
                   "      \xE2\x80\x93       \xE2\x80\x93                                         "
                   "         na omzetten: lengte 43 (byte-order mark weg)                   geweig"
                   "erd: Regel 1: het bestand begint met een byte-order mark (BOM), maar hier hoor"
                   "t de afmeting van het bord (een getal) te staan.\n"
                   "     \xE2\x80\x93  \xE2\x80\x93                 Sanne Smits, 2026-03-16 09:16 "
                   "                                        \xE2\x80\x93  \xE2\x80\x93            "
                   "  \xE2\x80\x93      \xE2\x80\x93       \xE2\x80\x93                           "
                   "                                                                              "
                   "        geen inzending\n"));
}

// The argument is a folder here, and its messages get the same labels as in the mbox. No entry in
// it copies another, and the table then has no column for copies at all, which makes the header
// differ from that of the mailbox.
void TestCheckMail::readsMaildir() {
    const CommandRun r = Check({"Maildir"});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(
        r.out,
        QByteArray(
                   "plaats  naam         bestand                                       N  start  r"
                   "ichting  claim  lengte  opmerking                                             "
                   "         oordeel\n"
                   "     1  Chlo\xC3\xAB Smit   Chlo\xC3\xAB Smit, 2026-03-01 09:01, T2012auto8.tx"
                   "t  8  (2,8)         4    487     487                                          "
                   "                       ok\n"
                   "     \xE2\x80\x93  Daan Jansen  Daan Jansen, 2026-03-05 09:05, rit.txt        "
                   "\xE2\x80\x93  \xE2\x80\x93             \xE2\x80\x93      \xE2\x80\x93       \xE2"
                   "\x80\x93  na omzetten: lengte 19 (dubbele regeleinden (CR CR LF) enkel)  gewei"
                   "gerd: Regel 2: een kolom van het bord moet 4 cijfers hebben, elk van 0 tot en "
                   "met 4.\n"
                   "     \xE2\x80\x93  \xE2\x80\x93            Lotte Visser, 2026-03-07 09:07     "
                   "           \xE2\x80\x93  \xE2\x80\x93             \xE2\x80\x93      \xE2\x80\x93"
                   "       \xE2\x80\x93                                                           "
                   "      geen inzending\n"));
}

// A FIFO or a link to a device among the messages neither hangs the check nor
// goes unnoticed.
void TestCheckMail::refusesOddMaildirFiles() {
    QTemporaryDir dir;
    // Messages lie in both cur and new, and each gets one odd file below, so both folders have to
    // be guarded.
    for (const char* sub : {"/cur", "/new"}) {
        QVERIFY(QDir().mkpath(dir.path() + sub));
    }
    const QString cur = dir.path() + "/cur/";
    // One ordinary message beside the odd files shows that they cost only their own row and not
    // the rest of the folder.
    QVERIFY(QFile::copy(MailFolder() + "/Maildir/cur/1772600000.M0P1.fixture:2,S",
                        cur + "1772600000.M0P1.fixture:2,S"));
    // Opening a FIFO to read normally blocks until something opens it to write, and nothing does
    // here. Without a look at the file type first, the run would last until the time limit.
    QCOMPARE(mkfifo(QFile::encodeName(cur + "1772700000.fifo").constData(), 0600), 0);
    // The link has to be followed to learn its type: the link itself is no device, but its target
    // gives zero bytes without end, so reading until the end would never finish.
    QCOMPARE(
        symlink("/dev/zero", QFile::encodeName(dir.path() + "/new/1772700001.nul").constData()), 0);
    // Run from inside the folder with a dot as argument, so the messages below hold short relative
    // paths and not the random name of the temporary folder.
    const CommandRun r = Check({"."}, dir.path());
    QCOMPARE(r.exitCode, 1);
    for (const QByteArray& row :
         {QByteArray("Chlo\xC3\xAB Smit, 2026-03-01 09:01, T2012auto8.txt  8  (2,8)"),
          QByteArray("geweigerd: './cur/1772700000.fifo': dit is geen gewoon bestand maar een "
                     "pijp (FIFO).\n"),
          QByteArray("geweigerd: './new/1772700001.nul': dit is geen gewoon bestand maar een "
                     "apparaat.\n")}) {
        QVERIFY2(r.out.contains(row), r.out.constData());
    }
}

// The jury writes to the winners from the CSV; the page is published and
// never shows an address, not even where a sender gave no name.
void TestCheckMail::givesAddressOnlyInCsv() {
    const CommandRun csv = Check({"--csv", "inzendingen.mbox"});
    QCOMPARE(csv.exitCode, 1);
    // Fields are quoted only where needed, so the heading with a space has quotes and the others
    // have none. Lines end in CR LF.
    const QByteArray header = "bestand,N,start,richting,claim,lengte,oordeel,naam,leeftijd,klas,"
                              "school,plaats,\"kopie van\",opmerking,e-mail\r\n";
    QVERIFY(csv.out.startsWith(header));
    // Fields are found by counting commas against the header. In the row without an entry, six
    // commas after the label skip N up to lengte and reach the verdict, and eight more reach the
    // address. The last row has no address and must still end with its empty field.
    for (const QByteArray& row :
         {QByteArray("\"Chlo\xC3\xAB Smit, 2026-03-01 09:01, T2012auto8.txt\",8,\"(2,8)\",4,487,"
                     "487,ok,\"Chlo\xC3\xAB Smit\",15,4H,\"Lyceum Oost\",1,,,chloe.smit@example.nl\r\n"),
          // The copy names the entry sent first.
          QByteArray("\"Sem de Boer, 2026-03-06 09:06, mijnrit.txt\",8,\"(2,8)\",4,487,487,ok,"
                     "\"Sem de Boer\",16,5V,\"Lyceum Oost\",1,\"Chlo\xC3\xAB Smit, 2026-03-01 09:01, "
                     "T2012auto8.txt\",,sem@example.nl\r\n"),
          QByteArray("\"Lotte Visser, 2026-03-07 09:07\",,,,,,\"geen inzending\",,,,,,,,"
                     "lotte@example.nl\r\n"),
          QByteArray("\"zonder.naam@example.nl, 2026-03-14 09:14, T2012auto8.txt\",4,\"(2,2)\",3,"
                     "19,19,ok,E,,,,1,\"Emma de Wit, 2026-03-09 09:09, T2012auto8.txt\",,"
                     "zonder.naam@example.nl\r\n"),
          // An address a spreadsheet would run as a formula.
          QByteArray(",4,\"(2,2)\",3,19,19,ok,D,,,,1,\"Emma de Wit, 2026-03-09 09:09, "
                     "T2012auto8.txt\",,'=cmd@example.nl\r\n"),
          QByteArray("\"onbekende afzender, zonder datum, anoniem.txt\",4,\"(2,2)\",3,19,19,ok,H,,,,1,"
                     "\"Emma de Wit, 2026-03-09 09:09, T2012auto8.txt\",,\r\n")}) {
        QVERIFY2(csv.out.contains(row), row.constData());
    }

    // A dash as file name sends the page to standard output, where it can be searched. Two sources
    // are given at once to show that they end up on one page.
    const CommandRun page = Check({"--html", "-", "inzendingen.mbox", "Maildir"});
    QCOMPARE(page.exitCode, 1);
    // A name filled in stands where the label stood; without one, the label.
    QVERIFY(page.out.contains("<th scope=\"row\">Chlo\xC3\xAB Smit</th>"));
    QVERIFY(page.out.contains("Lotte Visser, 2026-03-07 09:07"));
    // Three messages without an entry come from the mailbox and one from the Maildir: 3 + 1 = 4.
    QVERIFY(page.out.contains("4 berichten zonder inzending"));
    QVERIFY(page.out.contains("<caption>Geweigerd of geen inzending</caption>"));
    // One sender in the fixtures has a script tag as name, so this fails as soon as a name reaches
    // the page without being escaped. It also means that the page cannot have a plain script tag
    // of its own.
    QVERIFY(!page.out.contains("<script>"));
    // Every address of the fixtures lies in one of these domains.
    for (const QByteArray domain : {"@example.nl", "@school.example"}) {
        QVERIFY2(!page.out.contains(domain), domain.constData());
    }
}

// Without names, nothing that names the sender: not the sender's name in the
// label, not the address, in no output.
void TestCheckMail::leavesSendersOut() {
    const CommandRun table = Check({"--zonder-namen", "inzendingen.mbox"});
    const CommandRun csv = Check({"--zonder-namen", "--csv", "inzendingen.mbox"});
    const CommandRun page = Check({"--zonder-namen", "--html", "-", "inzendingen.mbox"});
    // The same words are looked for in all three forms of output, since each has its own place
    // where a name could slip through: the label, the copy column, the address column.
    for (const CommandRun* r : {&table, &csv, &page}) {
        QCOMPARE(r->exitCode, 1);
        for (const QByteArray name : {"Chlo", "Emma", "Lotte", "Sem de Boer", "@example"}) {
            QVERIFY2(!r->out.contains(name), (name + " in " + r->out.left(300)).constData());
        }
    }
    // The number of the message stands in for the sender, while date and file name stay, so the
    // jury can still find the mail.
    QVERIFY2(csv.out.contains("\"bericht 1, 2026-03-01 09:01, T2012auto8.txt\",8,"),
             csv.out.constData());
    // The copy still names the entry sent first, by its message.
    QVERIFY2(csv.out.contains("\"bericht 1, 2026-03-01 09:01, T2012auto8.txt\",,\r\n"),
             csv.out.constData());
}

void TestCheckMail::unpacksEntries() {
    QTemporaryDir dir;
    // The folder does not exist yet; the command makes it.
    const QString folder = dir.path() + "/bijlagen";
    const CommandRun r = Check({"--uitpakken", folder, "inzendingen.mbox", "Maildir"});
    QCOMPARE(r.exitCode, 1);
    // The mailbox gives 20 entries, 17 with a place and 3 refused, and the Maildir 2 more. Refused
    // entries are unpacked too; messages without one are not counted. The line goes to standard
    // error, so it does not mix with the table on standard output.
    QCOMPARE(r.err, QByteArray("telmaris check: 22 inzendingen uitgepakt in '" +
                               QFile::encodeName(folder) + "'.\n"));
    // Numbers run on over both sources and go to entries, not messages, so there are no gaps. The
    // number also keeps names apart: 0007 and 0008 have the same sender and the same attachment
    // name. Where the entry was typed in the message itself there is no attachment name, and the
    // file gets the fixed name bijlage.txt, as in 0016.
    const QStringList expected = {"0001-chloe.smit-T2012auto8.txt",
                                  "0002-jan.devries-T2012auto8.txt",
                                  "0003-p.bakker-T2012auto8.txt",
                                  "0004-fatima-T2012auto8.txt",
                                  "0005-daan.jansen-rit.txt",
                                  "0006-sem-mijnrit.txt",
                                  "0007-emma.dewit-T2012auto8.txt",
                                  "0008-emma.dewit-T2012auto8.txt",
                                  "0009-bos-diep.txt",
                                  "0010-bos-doorgestuurd.txt",
                                  "0011-hacker-geheim_.txt",
                                  "0012-hacker-z.txt",
                                  "0013-hacker-passwd",
                                  "0014-_cmd-T2012auto8.txt",
                                  "0015-zonder.naam-T2012auto8.txt",
                                  "0016-tim-bijlage.txt",
                                  "0017-broken-kapot.txt",
                                  "0018-ruis-ruis.txt",
                                  "0019-onbekend-anoniem.txt",
                                  "0020-bram-T2012auto8.txt",
                                  "0021-chloe.smit-T2012auto8.txt",
                                  "0022-daan.jansen-rit.txt"};
    // Hidden files are listed as well, so a temporary file left behind under a dot name would fail
    // the test. Four digits with leading zeros make the order by name equal to the order by
    // number.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             expected);
    // Nothing beside the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"bijlagen"});
    // Each file is the attachment as sent: Windows-1252, UTF-16 and the
    // doubled line ends stay as they came.
    QCOMPARE(
        ReadBytes(QFile::encodeName(folder + "/0002-jan.devries-T2012auto8.txt")).right(40),
        QByteArray("Naam: Zo\xEB M\xFCller\r\nLeeftijd: 14\r\nKlas: 3B\r\nSchool: Het Baken\r\n")
            .right(40));
    // The expected bytes are a UTF-16 byte-order mark and three two-byte characters, 2 + 6 = 8.
    // The length must be given, because the zero bytes would otherwise end the text early. The
    // literal is split after the mark because the digit 4 would be taken into the hex escape
    // before it.
    QVERIFY(ReadBytes(QFile::encodeName(folder + "/0004-fatima-T2012auto8.txt"))
                .startsWith(QByteArray("\xFF\xFE"
                                       "4\0\r\0\n\0",
                                       8)));
    // Two CRs before each LF show that the bytes were written without any line end conversion.
    QVERIFY(ReadBytes(QFile::encodeName(folder + "/0005-daan.jansen-rit.txt"))
                .startsWith("4\r\r\n0000\r\r\n"));
    // The files check as the mail did.
    const CommandRun files = Check({folder});
    QCOMPARE(files.exitCode, 1);
    // The two spaces and the newline tie the match to the verdict at the end of a row, so the
    // letters ok inside a name are not counted.
    QCOMPARE(files.out.count("  ok\n"), r.out.count("  ok\n"));
    // Three refused entries come from the mailbox and one from the Maildir. Had unpacking repaired
    // a file on the way, this number would drop.
    QCOMPARE(files.out.count("geweigerd"), 4);

    // A second run finds the same files in place and leaves them.
    const CommandRun again = Check({"--uitpakken", folder, "inzendingen.mbox", "Maildir"});
    // Status 1 and not 2: a file already there with the same bytes is no error. This works because
    // the same mail in the same order gives the same numbers and so the same names.
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             expected);
    // Another file under one of the names is never replaced.
    WriteBytes(QFile::encodeName(folder + "/0003-p.bakker-T2012auto8.txt"), "van de jury\n");
    const CommandRun blocked = Check({"--uitpakken", folder, "inzendingen.mbox"});
    // Status 2 says that the command could not do its work, as against 1 for entries that are not
    // in order.
    QCOMPARE(blocked.exitCode, 2);
    QVERIFY2(blocked.err.contains("0003-p.bakker-T2012auto8.txt' niet schrijven: er staat al een "
                                  "ander bestand onder die naam"),
             blocked.err.constData());
    QCOMPARE(ReadBytes(QFile::encodeName(folder + "/0003-p.bakker-T2012auto8.txt")),
             QByteArray("van de jury\n"));
}

// Whatever the sender and the attachment are called, the name stays inside
// the folder, starts with the number and fits every file system.
void TestCheckMail::namesUnpackedFiles_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("attachment");
    QTest::addColumn<QByteArray>("name");
    QTest::addRow("plain") << QByteArray("jan.devries@example.nl") << QByteArray("T2012auto8.txt")
                           << QByteArray("0007-jan.devries-T2012auto8.txt");
    // Of an attachment name only the last piece of the path is kept, and the next row shows that a
    // backslash separates too.
    QTest::addRow("up and out") << QByteArray("a@b") << QByteArray("../../etc/passwd")
                                << QByteArray("0007-a-passwd");
    QTest::addRow("Windows path") << QByteArray("a@b") << QByteArray("C:\\Users\\x\\rit.txt")
                                  << QByteArray("0007-a-rit.txt");
    // Two dots alone would mean the parent folder, but behind the number and the sender they are
    // ordinary characters, so they may stay.
    QTest::addRow("only dots") << QByteArray("a@b") << QByteArray("..") << QByteArray("0007-a-..");
    QTest::addRow("nothing") << QByteArray() << QByteArray()
                             << QByteArray("0007-onbekend-bijlage.txt");
    // In the sender part a slash becomes an underscore instead of cutting the name, as it does in
    // an attachment name. Quotes and spaces become underscores too.
    QTest::addRow("quoted local part")
        << QByteArray("\"../x y\"@example.nl") << QByteArray("a b.txt")
        << QByteArray("0007-_.._x_y_-a_b.txt");
    // A run of bytes that are not allowed gives one underscore: the two bytes of the accented
    // letter become one, and so do the escape byte and the bracket after it.
    QTest::addRow("bytes beyond ASCII and controls")
        << QByteArray("chlo\xC3\xAB@example.nl") << QByteArray("r\x1B[2Jit\xFF.txt")
        << QByteArray("0007-chlo_-r_2Jit_.txt");
    // The sender is cut at 40 characters and the attachment name at 100 with its extension kept,
    // 96 + 4. The whole comes to 5 + 40 + 1 + 100 = 146 bytes.
    QTest::addRow("300 characters")
        << QByteArray(300, 'a') + "@b" << QByteArray(300, 'b') + ".txt"
        << "0007-" + QByteArray(40, 'a') + "-" + QByteArray(96, 'b') + ".txt";
}

void TestCheckMail::namesUnpackedFiles() {
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, attachment);
    QFETCH(QByteArray, name);
    const std::string made =
        UnpackFolder::FileName(7, address.toStdString(), attachment.toStdString());
    QCOMPARE(QByteArray::fromStdString(made), name);
    // The slash is looked for apart from the expected name, so a row added later with a wrong
    // expectation still fails. The limit of 255 is the longest file name that common file systems
    // take.
    QVERIFY(made.find('/') == std::string::npos);
    QVERIFY(made.size() < 255);
}

// A write that fails (here beyond the file size limit) leaves no file behind,
// stops the unpacking with a message and gives status 2.
void TestCheckMail::stopsUnpackingWhenWritingFails() {
    QTemporaryDir dir;
    // A limit of 0 lets no regular file grow at all, so the first write fails. The parentheses
    // keep the limit in a subshell, and output to /dev/null is not a regular file and is not
    // touched by it.
    const CommandText r = RunTelmarisShell(
        "(ulimit -f 0; exec \"$T\" check --uitpakken uit \"$MAIL/inzendingen.mbox\" >/dev/null)",
        RunSetup{.folder = dir.path(), .extraEnvironment = [] {
                     QProcessEnvironment e;
                     // The path goes in through the environment, so it needs no quoting in the
                     // shell line even if it holds spaces.
                     e.insert(QStringLiteral("MAIL"), MailFolder());
                     return e;
                 }()});
    // Going over the limit raises SIGXFSZ, which ends a process unless it is handled or ignored. A
    // plain status 2 with a message shows that the command got past the signal and saw the write
    // fail.
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, QStringLiteral("telmaris check: kan 'uit/0001-chloe.smit-T2012auto8.txt' niet "
                                   "schrijven: het bestand wordt groter dan is toegestaan "
                                   "(ulimit -f). Het uitpakken is gestopt.\n"));
    // The folder itself may stay, but the file that was opened and could not be filled must be
    // gone.
    QCOMPARE(
        QDir(dir.path() + "/uit").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

void TestCheckMail::refusesUnpackFolder_data() {
    // A bare literal streamed into a row becomes a QString, so target must be a QString column.
    // The messages are wrapped in QByteArray to fit theirs.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("message");
    QTest::addRow("a file") << "bestand" << QByteArray("dit is geen map");
    // Only the last folder of the path is made, so a typing error higher up does not create a
    // whole tree.
    QTest::addRow("missing parent") << "weg/map" << QByteArray("de map kan niet worden gemaakt");
    QTest::addRow("empty") << "" << QByteArray("--uitpakken vraagt een map");
}

void TestCheckMail::refusesUnpackFolder() {
    QFETCH(QString, target);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    WriteBytes(QFile::encodeName(dir.path() + "/bestand"), "x\n");
    // The command runs in the temporary folder, so the relative targets are resolved there; the
    // mailbox therefore needs its full path.
    const CommandRun r =
        Check({"--uitpakken", target, MailFolder() + "/inzendingen.mbox"}, dir.path());
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), r.err.constData());
    // No output at all means that the folder is judged before any table is printed.
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(ReadBytes(QFile::encodeName(dir.path() + "/bestand")), QByteArray("x\n"));
}

void TestCheckMail::readsHostileMail_data() {
    QTest::addColumn<QByteArray>("mail");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("expected");

    QByteArray parts = MessageHead("Veel <veel@example.nl>", "B");
    // Ten times the limit of 10000 named in the expected message. The entry stands behind the last
    // part, so a reader that stops at the limit does not reach it and has to refuse the message
    // instead of calling it empty.
    for (int i = 0; i < 100000; ++i) {
        parts += "--B\nContent-Type: text/plain\n\nx\n";
    }
    parts += EntryPart("B", "na.txt") + "--B--\n" + NextMessage();
    QTest::addRow("100,000 parts")
        << parts << 1
        << QByteArray("geweigerd: het bericht heeft meer dan 10000 delen of 10000 kopregels");

    // 2,000 multiparts inside each other, the entry in the deepest.
    QByteArray deep = MessageHead("Diep <diep@example.nl>", "b0");
    // Step i opens a part of multipart i - 1 that is itself multipart i, so b0 from the head and
    // b1 up to b1999 make 2,000. None is closed; the next message's separator has to end them all,
    // and its row is what the test looks for.
    for (int i = 1; i < 2000; ++i) {
        deep += "--b" + QByteArray::number(i - 1) +
                "\nContent-Type: multipart/mixed; boundary=\"b" + QByteArray::number(i) + "\"\n\n";
    }
    deep += EntryPart("b1999", "diep.txt") + NextMessage();
    QTest::addRow("deep nesting") << deep << 0
                                  << QByteArray("Daarna, 2026-03-02 10:00, daarna.txt");

    // The sentence follows a blank line and starts like a separator. Taken for one, it would cut
    // the message in two and the entry would lose its sender and date, so the full label with the
    // entry in one row proves that it was not.
    QByteArray from = MessageHead("Van <van@example.nl>", "F");
    from += "--F\nContent-Type: text/plain\n\nHoi,\n\nFrom now on I play.\n\n" +
            EntryPart("F", "van.txt") + "--F--\n";
    QTest::addRow("From line in a body")
        << from << 0
        << QByteArray("Van, 2026-03-02 10:00, van.txt  4  (2,2)         3     19      19  ok");

    // The boundary announced never comes, so the message counts as one without an entry and the
    // status stays 0. The spacing is exact: the label of 23 characters is padded to the 36 of the
    // next message's label, plus a gap of two.
    QTest::addRow("no boundary at all")
        << MessageHead("Kapot <kapot@example.nl>", "nooit") + "tekst\n" + NextMessage() << 0
        << QByteArray("Kapot, 2026-03-02 10:00               \xE2\x80\x93  \xE2\x80\x93");

    // In this encoding =0D is a CR and =30 is the digit 0, so 00=300 decodes to 0000, and the line
    // break itself gives the LF. The entry is copied first because replace changes the array it is
    // called on.
    QTest::addRow("quoted-printable entry")
        << MessageHead("QP <qp@example.nl>", "Q") +
               "--Q\nContent-Type: text/plain; name=\"qp.txt\"\n"
               "Content-Transfer-Encoding: quoted-printable\n\n" +
               QByteArray(SmallEntry).replace("\r\n", "=0D\n").replace("0000", "00=300") + "--Q--\n"
        << 0 << QByteArray("QP, 2026-03-02 10:00, qp.txt  4  (2,2)         3     19      19  ok");

    // An escape sequence and a turn of writing direction where the name
    // should be: the field names no address GMime can read, and is shown as
    // written, made harmless.
    QTest::addRow("From field that is no address")
        << QByteArray("From: =?utf-8?q?A=1B[2J=E2=80=AEtxt.exe?= <z@example.nl>\n"
                      "Subject: x\n\nhoi\n")
        << 0 << QByteArray("A\\x1B[2J\\u202Etxt.exe <z@example.nl>, zonder datum  \xE2\x80\x93");

    // Cutting 44 bytes removes exactly the separator line that MessageHead puts first, so the text
    // starts with an ordinary header, as a message saved on its own does.
    QTest::addRow("one message, not an mbox")
        << QByteArray("Return-Path: <los@example.nl>\n") +
               MessageHead("Los <los@example.nl>", "L").mid(44) + EntryPart("L", "los.txt") +
               "--L--\n"
        << 0 << QByteArray("Los, 2026-03-02 10:00, los.txt  4  (2,2)");
}

void TestCheckMail::readsHostileMail() {
    QFETCH(QByteArray, mail);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    WriteBytes(QFile::encodeName(dir.path() + "/post"), mail);
    // Unpacking is switched on for each row, so the odd mail passes through the file writing too
    // and not only through the table.
    const CommandRun r = Check({"--uitpakken", "uit", "post"}, dir.path());
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.out.contains(expected), r.out.constData());
    // Every file written lies in the folder named.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"post", "uit"}));
}

// A 50 MB attachment is never held whole, and a message of countless parts is
// cut off before GMime's tree of them fills the memory.
void TestCheckMail::keepsMemoryBounded_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("50 MB attachment") << "large";
    QTest::addRow("100,000 parts without headers") << "parts";
}

void TestCheckMail::keepsMemoryBounded() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString small = dir.path() + "/klein.mbox";
    const QString large = dir.path() + "/groot.mbox";
    WriteBytes(QFile::encodeName(small),
               MessageHead("Klein <k@example.nl>", "K") + EntryPart("K", "k.txt") + "--K--\n");
    {
        // The file lives in a block of its own so that it is closed, and its buffer written out,
        // before the command reads it.
        QFile f(large);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(MessageHead("Groot <g@example.nl>", "G"));
        if (kind == "large") {
            f.write("--G\nContent-Type: video/mp4; name=\"film.mp4\"\n"
                    "Content-Transfer-Encoding: base64\n\n");
            // 57 bytes make 76 base64 characters without padding, so lines can follow each other
            // as one stream. A thousand lines hold 57,000 bytes, and 50,000,000 / 57,000 gives 877
            // rounds, just under 50 MB once decoded and about 67 MB in the file.
            const QByteArray line = QByteArray(57, '\x5A').toBase64() + "\n";
            const QByteArray block = line.repeated(1000);
            for (int i = 0; i < 50 * 1000 * 1000 / 57000; ++i) {
                f.write(block);
            }
        } else {
            // The blank line comes straight after the boundary, so a part has no headers at all
            // and a limit on headers alone would not stop it. 1000 parts written 100 times make
            // the 100,000.
            const QByteArray bare = QByteArray("--G\n\nx\n").repeated(1000);
            for (int i = 0; i < 100; ++i) {
                f.write(bare);
            }
        }
        // An entry behind the bulk and a whole message after it oblige the reader to get through
        // everything before it.
        f.write(EntryPart("G", "na.txt") + "--G--\n" + NextMessage());
    }
#if !defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer freed memory waits in quarantine, so a peak says
    // nothing about the reader; the plain build measures it.
    const long baseline = PeakKilobytes(small);
    const long peak = PeakKilobytes(large);
    QVERIFY(baseline > 0);
    // Both sides are in kB, so the margin is 40 MB: less than the decoded attachment, so holding
    // it whole would go over, yet wide enough for ordinary variation between runs.
    QVERIFY2(peak < baseline + 40 * 1024,
             qPrintable(QStringLiteral("%1 kB against %2 kB").arg(peak).arg(baseline)));
#endif
    const CommandRun r = Check({large});
    // This part runs in every build, also where the peak is not measured. The row of the last
    // message shows that the reader reached the end of the file.
    QVERIFY2(r.out.contains("Daarna, 2026-03-02 10:00, daarna.txt"), r.out.constData());
}

// The tests need an event loop and processes but no windows, so this main also runs where there is
// no display. The class is declared in a .cpp file, so the generated moc code has to be included
// after it.
QTEST_GUILESS_MAIN(TestCheckMail)
#include "test_checkmail.moc"
