/*
 * Picks the contestant's details out of the trailer that follows the numbers of a start-data file.
 * One pass finds where the trailer begins, then the rest is cut line by line at the first colon,
 * and a known label selects the field to fill. Values are turned into UTF-8 only after cutting, so
 * one badly encoded line cannot affect its neighbours.
 */
#include "contest/contestant.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <string>

namespace {

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Only `label` is folded to lower case, so `expected` has to be given in lower case already.
bool SameLabel(std::string_view label, std::string_view expected) {
    if (label.size() != expected.size())
        return false;
    for (std::size_t k = 0; k < label.size(); ++k) {
        char c = label[k];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != expected[k])
            return false;
    }
    return true;
}

// Where line `lineNo` (from 1) starts, with the reader's line ends; the
// text's end when it has fewer lines. One pass over the bytes.
std::size_t LineStart(std::string_view text, std::size_t lineNo) {
    std::size_t line = 1;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (line == lineNo)
            return at;
        const char c = text[at];
        if (c == '\n' || (c == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')))
            ++line;
    }
    return text.size();
}

std::string AsUtf8(std::string_view text) {
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    // Stateless makes a sequence cut off at the end of the value an error instead of something
    // kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder windows("Windows-1252", QStringDecoder::Flag::Stateless);
        decoded = windows.isValid() ? windows.decode(bytes) : QString::fromLatin1(bytes);
    }
    return decoded.toStdString();
}

} // namespace

Contestant ReadContestant(std::string_view bytes, int32_t N) {
    Contestant c;
    std::string_view rest = bytes.substr(LineStart(bytes, std::size_t(N) + 5));
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line = rest.substr(0, end);
        // Dropping one byte is enough for CR LF too: the LF left over reads as an empty line,
        // which has no colon and is skipped.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view label = Trimmed(line.substr(0, colon));
        std::string* field = SameLabel(label, "naam")       ? &c.name
                             : SameLabel(label, "leeftijd") ? &c.age
                             : SameLabel(label, "klas")     ? &c.schoolClass
                             : SameLabel(label, "school")   ? &c.school
                                                            : nullptr;
        // Each line on its own: a line typed in another editor than the rest
        // still reads right.
        if (field != nullptr && field->empty())
            *field = AsUtf8(Trimmed(line.substr(colon + 1)));
    }
    return c;
}
