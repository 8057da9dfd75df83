#include "contest/entryforms.h"

#include <QByteArray>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QStringDecoder>

#include <cstdint>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The text after a byte-order mark of UTF-16 or UTF-32, as UTF-8; false when
// there is no such mark or the text behind it is not valid in its encoding.
bool DecodeWideText(std::string_view bytes, std::string& text, std::string& change) {
    using namespace std::string_view_literals;
    struct Form {
        std::string_view mark;
        QStringConverter::Encoding encoding;
        const char* name;
    };
    // UTF-32 LE first: its mark begins with UTF-16 LE's.
    const Form forms[] = {
        {"\xFF\xFE\0\0"sv, QStringConverter::Utf32LE, "UTF-32"},
        {"\0\0\xFE\xFF"sv, QStringConverter::Utf32BE, "UTF-32"},
        {"\xFF\xFE"sv, QStringConverter::Utf16LE, "UTF-16"},
        {"\xFE\xFF"sv, QStringConverter::Utf16BE, "UTF-16"},
    };
    for (const Form& form : forms) {
        if (!StartsWith(bytes, form.mark))
            continue;
        const std::string_view rest = bytes.substr(form.mark.size());
        QStringDecoder decoder(form.encoding, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(QByteArray(rest.data(), qsizetype(rest.size())));
        if (decoder.hasError())
            return false;
        text = decoded.toStdString();
        change = std::string(form.name) + " naar gewone tekst";
        return true;
    }
    return false;
}

// Line `k` of `lines` without its blanks at the end; true when there were any.
bool TrimLineEnd(std::string& line) {
    const std::size_t keep = line.find_last_not_of(" \t") + 1;
    if (keep == line.size())
        return false;
    line.resize(keep);
    return true;
}

// Splits like the reader (CR LF, LF or CR alone end a line), keeping the
// ends, so that the text joins back byte for byte.
std::vector<std::pair<std::string, std::string>> LinesWithEnds(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            lines.emplace_back(std::string(text), std::string());
            break;
        }
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        const std::size_t endSize = crlf ? 2 : 1;
        lines.emplace_back(std::string(text.substr(0, end)),
                           std::string(text.substr(end, endSize)));
        text.remove_prefix(end + endSize);
    }
    return lines;
}

// Blanks after the numbers, on lines 1 to N + 4 (the trailer after them has
// "Naam: " and its like with a blank from the save itself).
bool TrimNumberLines(std::string& text) {
    auto lines = LinesWithEnds(text);
    if (lines.empty())
        return false;
    std::string side = lines[0].first;
    TrimLineEnd(side);
    int32_t N = 0;
    for (const char c : side) {
        if (c < '0' || c > '9' || N > 100)
            return false;
        N = N * 10 + (c - '0');
    }
    bool changed = false;
    for (std::size_t k = 0; k < lines.size() && k < std::size_t(N) + 4; ++k)
        changed = TrimLineEnd(lines[k].first) || changed;
    if (!changed)
        return false;
    text.clear();
    for (const auto& [line, end] : lines)
        text += line + end;
    return true;
}

bool HoldsZipEntry(std::string_view bytes, std::string_view name) {
    // Every member of a ZIP file has a local header: "PK\3\4", then at 26
    // the length of its name and at 30 the name.
    using namespace std::string_view_literals;
    for (std::size_t at = bytes.find("PK\3\4"sv); at != std::string_view::npos;
         at = bytes.find("PK\3\4"sv, at + 4)) {
        if (at + 30 > bytes.size())
            break;
        const auto b = [&](std::size_t k) { return std::size_t(uint8_t(bytes[at + k])); };
        const std::size_t length = b(26) | (b(27) << 8);
        if (bytes.substr(at + 30, length) == name)
            return true;
    }
    return false;
}

} // namespace

UndoneChanges UndoEditorChanges(std::string_view bytes) {
    UndoneChanges u;
    std::string change;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        u.text = std::string(bytes.substr(3));
        u.changes.push_back("byte-order mark weg");
    } else if (DecodeWideText(bytes, u.text, change)) {
        u.changes.push_back(change);
    } else {
        u.text = std::string(bytes);
    }
    if (u.text.find("\r\r\n") != std::string::npos) {
        std::string single;
        single.reserve(u.text.size());
        for (std::size_t k = 0; k < u.text.size(); ++k) {
            if (u.text.compare(k, 3, "\r\r\n") == 0)
                continue;
            single += u.text[k];
        }
        u.text = std::move(single);
        u.changes.push_back("dubbele regeleinden (CR CR LF) enkel");
    }
    if (TrimNumberLines(u.text))
        u.changes.push_back("spaties na de getallen weg");
    return u;
}

std::string NonTextKind(std::string_view bytes) {
    if (StartsWith(bytes, "{\\rtf"))
        return "een RTF-bestand (opgemaakte tekst)";
    if (StartsWith(bytes, "PK\3\4") && HoldsZipEntry(bytes, "word/document.xml"))
        return "een Word-document";
    static const QMimeDatabase database;
    const QMimeType type =
        database.mimeTypeForData(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    const QString name = type.name();
    if (name == QLatin1String("application/pdf"))
        return "een PDF-bestand";
    if (name == QLatin1String("application/rtf"))
        return "een RTF-bestand (opgemaakte tekst)";
    if (name == QLatin1String("application/msword") ||
        name == QLatin1String("application/x-ole-storage"))
        return "een Word-document";
    if (name == QLatin1String("application/vnd.oasis.opendocument.text"))
        return "een OpenDocument-tekst";
    if (name.startsWith(QLatin1String("image/"))) {
        const QString kind = name.mid(6).section(QLatin1Char('+'), 0, 0).toUpper();
        return "een afbeelding (" + kind.toStdString() + ")";
    }
    if (name == QLatin1String("application/zip"))
        return "een ZIP-archief";
    return {};
}
