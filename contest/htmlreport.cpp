/*
 * Builds the contest result as one HTML page in a string, with the board pictures embedded in it
 * as base64 data, so the page needs no image files beside it. FormatCheckHtml first counts
 * verdicts and settles which optional columns and labels the page uses, then walks the entries
 * once and opens a new table whenever the board size changes or the refused entries begin. It does
 * not sort: the caller must pass entries grouped by size, in the order the rows should have. One
 * EntryPicture is loaded anew for each pictured row. Text from entries is escaped on its way into
 * the markup.
 */
#include "contest/htmlreport.h"

#include "contest/checktable.h"
#include "contest/entrypicture.h"
#include "base/startdata.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <unordered_map>

namespace {

// Side of a picture on the page, in pixels. Pictures are most of a page's
// size: a page with 20 entries of every size holds 880 of them.
constexpr int ThumbnailSide = 200;

// The class names here are the ones the functions below write into cells, rows and pictures, so
// rename them in both places. Both boards of an entry are in the page: hover or focus hides the
// end board and shows the start board, while print always shows the end board. The 200px sizes
// match ThumbnailSide.
const char* const PageHead = R"(<!DOCTYPE html>
<html lang="nl">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Kronkelrit: uitslag</title>
<style>
body { font-family: "Liberation Sans", Arial, sans-serif; margin: 1.5em; color: #000; background: #fff; }
h1 { font-size: 1.6em; }
table { border-collapse: collapse; margin: 0 0 2em 0; }
caption { text-align: left; font-weight: bold; font-size: 1.3em; padding: 0.4em 0; }
th, td { border: 1px solid #999; padding: 0.25em 0.5em; vertical-align: middle; }
thead th { background: #eee; text-align: left; }
tbody th { font-weight: normal; text-align: left; overflow-wrap: anywhere; }
td.getal { text-align: right; font-variant-numeric: tabular-nums; }
.bord { display: block; width: 200px; height: 200px; cursor: pointer; }
.bord img { display: block; width: 200px; height: 200px; }
.bord .begin { display: none; }
.bord:hover .eind, .bord:focus .eind { display: none; }
.bord:hover .begin, .bord:focus .begin { display: block; }
.bord:focus { outline: 3px solid #06c; }
.noot { font-style: italic; }
tr.kopie > * { background: #f3f3f3; }
tr.kopie > th { border-left: 4px solid #999; }
section { content-visibility: auto; }
@media print {
  body { margin: 0; }
  section { content-visibility: visible; break-after: page; }
  section:last-of-type { break-after: auto; }
  tr { break-inside: avoid; }
  thead th { background: #eee; print-color-adjust: exact; -webkit-print-color-adjust: exact; }
  .bord .begin { display: none !important; }
  .bord .eind { display: block !important; }
  .bord:focus { outline: none; }
}
</style>
</head>
<body>
<h1>Kronkelrit: uitslag</h1>
)";

// The columns of every table: place, the contestant (or the file when no
// name is shown), the school when names are shown, the file's columns, copies
// and remarks when any entry has them, and the picture.
struct PageColumns {
    bool names = true;
    bool copies = false;
    bool remarks = false;
};

// The headings must follow the order in which FormatCheckHtml appends a row's cells, under the
// same three flags; a cell left out on one side shifts the rest of the row under wrong headings.
std::string TableHead(const PageColumns& columns) {
    std::string out = "<thead><tr><th scope=\"col\">plaats</th>";
    out += columns.names ? "<th scope=\"col\">naam</th><th scope=\"col\">school</th>"
                         : "<th scope=\"col\">bestand</th>";
    out += "<th scope=\"col\">N</th><th scope=\"col\">start</th><th scope=\"col\">richting</th>"
           "<th scope=\"col\">claim</th><th scope=\"col\">lengte</th>"
           "<th scope=\"col\">oordeel</th>";
    if (columns.copies)
        out += "<th scope=\"col\">kopie van</th>";
    if (columns.remarks)
        out += "<th scope=\"col\">opmerking</th>";
    out += "<th scope=\"col\">bord (einde; aanwijzen of aanklikken toont de start)</th>"
           "</tr></thead>\n";
    return out;
}

// Escapes both kinds of quotes too, so the result fits in a quoted attribute such as alt as well
// as between tags. Working byte by byte leaves UTF-8 intact, because the bytes of a multi-byte
// character never equal one of these ASCII characters. For example, A&B <x> becomes A&amp;B
// &lt;x&gt;.
void AppendEscaped(std::string& out, std::string_view safe) {
    for (const char c : safe) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
}

// The page is published: an entry from a mailbox shows its label without the
// sender's address.
const std::string& PageName(const CheckedEntry& e) {
    return e.publicName.empty() ? e.name : e.publicName;
}

// Shrinks the 600 x 600 board to the thumbnail size before encoding. The format without alpha
// keeps transparency out of the PNG. An empty result means that the PNG could not be written,
// which PictureCell turns into a dash.
std::string PngDataUrl(const QImage& board) {
    const QImage small =
        board.scaled(ThumbnailSide, ThumbnailSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(small))
        return {};
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

// The picture cell of a read entry, drawn from what the read that gave its
// row found in the file.
std::string PictureCell(const CheckedEntry& e, const std::string& label, EntryPicture& picture) {
    // JudgeEntry fills startData only for a read entry and with keepStartData set, so a page with
    // pictures needs its entries judged with that option.
    const StartDataReadResult read = ReadStartData(e.startData);
    if (!read.ok)
        return "<td>–</td>";
    // This replaces the boards of the previous row, so it has to come before endBoard, startBoard
    // and length, which all report on the entry set last.
    picture.setEntry(read.data);
    const std::string end = PngDataUrl(picture.endBoard());
    const std::string start = PngDataUrl(picture.startBoard());
    if (end.empty() || start.empty())
        return "<td>–</td>";
    const std::string name = HtmlText(label);
    // The tabindex lets the span take focus, so the start board can also be reached by keyboard or
    // click and not just by hovering.
    std::string out = "<td><span class=\"bord\" tabindex=\"0\">";
    out += "<img class=\"eind\" decoding=\"async\" src=\"" + end + "\" alt=\"Eindbord van " + name +
           ": " + std::to_string(picture.length()) +
           " stappen, met het aantal bezoeken in elk vak en de zwarte auto aan de rand\">";
    out += "<img class=\"begin\" decoding=\"async\" src=\"" + start + "\" alt=\"Startbord van " +
           name + " met de gele auto op zijn start\">";
    out += "</span></td>";
    return out;
}

// Takes plain text, not markup: tags passed in here would show up as text on the page.
void AppendCell(std::string& out, const std::string& text, bool number) {
    out += number ? "<td class=\"getal\">" : "<td>";
    AppendEscaped(out, TerminalSafe(text));
    out += "</td>";
}

} // namespace

// Escaping comes last, so that whatever TerminalSafe returns is escaped as well.
std::string HtmlText(std::string_view text) {
    std::string out;
    AppendEscaped(out, TerminalSafe(text));
    return out;
}

std::string FormatCheckHtml(const std::vector<CheckedEntry>& entries,
                            const ReportOptions& options) {
    // Entries without a readable board count as refused here, and the summary takes the NoEntry
    // ones off again. With 10 entries of which 3 were not read, 1 of them NoEntry, it reports 9
    // entries, 7 read, 2 refused and 1 message. The unsigned subtraction relies on WasRead being
    // false for NoEntry.
    const auto refused = [](const CheckedEntry& e) { return !WasRead(e.check); };
    const std::size_t refusedCount =
        std::size_t(std::count_if(entries.begin(), entries.end(), refused));
    const std::size_t readCount = entries.size() - refusedCount;
    const std::size_t withoutEntry =
        std::size_t(std::count_if(entries.begin(), entries.end(), [](const CheckedEntry& e) {
            return e.check.verdict == Verdict::NoEntry;
        }));

    // A message without an entry is no entry: it is counted on its own.
    const std::size_t entryCount = entries.size() - withoutEntry;
    std::string out = PageHead;
    out += "<p>" + std::to_string(entryCount) +
           (entryCount == 1 ? " inzending" : " inzendingen") + ": " +
           std::to_string(readCount) + " gelezen, " + std::to_string(refusedCount - withoutEntry) +
           " geweigerd" +
           (withoutEntry == 0
                ? std::string()
                : ", " + std::to_string(withoutEntry) +
                      (withoutEntry == 1 ? " bericht" : " berichten") + " zonder inzending") +
           ". Per afmeting staat de langste rit bovenaan.</p>\n";

    // Sizes with more read entries than get pictures are named in the note.
    std::vector<int32_t> crowdedSizes;
    // Measures runs of neighbouring read entries of one size, from i up to but not including j. A
    // run of exactly HtmlPicturesPerSize is not crowded, since all its rows still get a picture.
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t j = i;
        while (j < entries.size() && !refused(entries[j]) &&
               entries[j].check.N == entries[i].check.N)
            ++j;
        if (j - i > HtmlPicturesPerSize)
            crowdedSizes.push_back(entries[i].check.N);
        // A refused entry leaves j equal to i, so step past it by hand; otherwise the loop would
        // never end.
        i = j == i ? j + 1 : j;
    }
    if (!crowdedSizes.empty()) {
        out += "<p class=\"noot\">Afbeeldingen staan alleen bij de eerste " +
               std::to_string(HtmlPicturesPerSize) +
               " inzendingen van elke afmeting, zodat de pagina vlot opent; bij de overige "
               "staat een streepje.</p>\n";
    }

    // Decided once over all entries, so that every table on the page has the same columns. The
    // values are given in the order of the struct's fields.
    const PageColumns columns{
        options.names,
        std::any_of(entries.begin(), entries.end(),
                    [](const CheckedEntry& e) { return !CopyText(e).empty(); }),
        std::any_of(entries.begin(), entries.end(),
                    [](const CheckedEntry& e) { return !e.remark.empty(); })};
    // An entry is known on the page by its contestant's name, as a magazine
    // prints it, and by its file when nobody filled in a name.
    const auto label = [&options](const CheckedEntry& e) {
        return options.names && !e.contestant.name.empty() ? e.contestant.name : PageName(e);
    };
    // Maps an entry's name to its label on the page, for the copy column. The keys are views into
    // the names in entries, which outlive the map. When two entries share a name, the first one's
    // label stays.
    std::unordered_map<std::string_view, std::string> labels;
    for (const CheckedEntry& e : entries)
        labels.emplace(e.name, label(e));

    // Made once and reused for all rows. Scale 1 gives the 600 x 600 boards that PngDataUrl
    // shrinks. It needs a QGuiApplication, even when there are no entries.
    EntryPicture picture(1.0);
    bool inSection = false;
    int32_t sectionN = 0;
    bool refusedSection = false;
    std::size_t pictured = 0;
    for (const CheckedEntry& e : entries) {
        const bool isRefused = refused(e);
        // Refused entries share one table whatever their N, so their size is not compared. Sizes
        // 7, 7, 9 followed by two refused entries give three tables. A size that came back later
        // in the list would get a second table.
        if (!inSection ||
            (isRefused ? !refusedSection : (refusedSection || e.check.N != sectionN))) {
            if (inSection)
                out += "</tbody></table></section>\n";
            inSection = true;
            refusedSection = isRefused;
            sectionN = e.check.N;
            pictured = 0;
            const std::string title =
                isRefused
                    ? std::string(withoutEntry == 0 ? "Geweigerd" : "Geweigerd of geen inzending")
                    : std::to_string(sectionN) + " × " + std::to_string(sectionN);
            out += "<section><table><caption>" + title + "</caption>\n";
            out += TableHead(columns);
            out += "<tbody>\n";
        }
        const EntryCheck& c = e.check;
        out += e.copyOf.empty() ? "<tr>" : "<tr class=\"kopie\">";
        AppendCell(out, e.place > 0 ? std::to_string(e.place) : "–", true);
        out += "<th scope=\"row\">" + HtmlText(label(e)) + "</th>";
        if (columns.names)
            AppendCell(out, e.contestant.school, false);
        // The copy's group as the page names it, and the known file.
        std::string copy;
        // copyOf holds the name of another entry, shown here by that entry's label, or as it
        // stands when no entry has that name. With a known file as well, the two are joined as
        // "label; bekend: file".
        if (!e.copyOf.empty()) {
            const auto leader = labels.find(e.copyOf);
            copy = leader != labels.end() ? leader->second : e.copyOf;
        }
        if (!e.knownAs.empty())
            copy += (copy.empty() ? "" : "; ") + std::string("bekend: ") + e.knownAs;
        const auto appendNotes = [&] {
            if (columns.copies)
                AppendCell(out, copy, false);
            if (columns.remarks)
                AppendCell(out, e.remark, false);
        };
        if (isRefused) {
            // Dashes for N, start, direction, claim and length. Column 1, the start, is the only
            // one of these that read rows set as text, so it alone is not aligned as a number.
            for (int k = 0; k < 5; ++k)
                AppendCell(out, "–", k != 1);
            AppendCell(out, VerdictText(c), false);
            appendNotes();
            out += "<td>–</td></tr>\n";
            continue;
        }
        AppendCell(out, std::to_string(c.N), true);
        AppendCell(out, StartCellText(c), false);
        AppendCell(out, std::to_string(c.direction), true);
        AppendCell(out, c.claim ? c.claimText : "–", true);
        AppendCell(out, std::to_string(c.length), true);
        AppendCell(out, VerdictText(c), false);
        appendNotes();
        // Counts rows per table, since a new table resets it. A row whose picture fails still uses
        // up one of the places.
        if (pictured < HtmlPicturesPerSize) {
            ++pictured;
            out += PictureCell(e, label(e), picture);
        } else {
            out += "<td>–</td>";
        }
        out += "</tr>\n";
    }
    if (inSection)
        out += "</tbody></table></section>\n";
    // Without entries no table was opened, and this line stands in its place.
    if (entries.empty())
        out += "<p>Geen bestanden gevonden.</p>\n";
    out += "</body>\n</html>\n";
    return out;
}
