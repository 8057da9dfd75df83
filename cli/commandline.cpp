/*
 * Carries command-line arguments between raw bytes and QString, and prints the commands' messages
 * on standard error. ArgumentTexts turns argv into strings the option parser can work with, and
 * ArgumentBytes gives the original bytes back when a value is used as a file name or shown. The
 * two conversions must stay each other's inverse: a change to one needs the matching change in the
 * other.
 */
#include "cli/commandline.h"

#include "base/utf8.h"
#include "contest/checktable.h"

#include <cstdio>
#include <cstring>
#include <langinfo.h>

QString ArgumentText(std::string_view bytes) {
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t start = i;
        const char32_t c = DecodeUtf8(bytes, i);
        if (c == InvalidUtf8) {
            // DecodeUtf8 has moved i on, so the byte is taken from start: 0xFF becomes U+DCFF.
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[start])));
        } else if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(char16_t(c));
        }
    }
    return text;
}

std::string ArgumentBytes(const QString& text) {
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    // Writes one code point as UTF-8. For U+00E9 the two-byte branch gives 0xC0 | 3 = 0xC3 and
    // 0x80 | 0x29 = 0xA9.
    const auto append = [&bytes](char32_t c) {
        if (c < 0x80) {
            bytes += char(c);
        } else if (c < 0x800) {
            bytes += char(0xC0 | (c >> 6));
            bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += char(0xE0 | (c >> 12));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        } else {
            bytes += char(0xF0 | (c >> 18));
            bytes += char(0x80 | ((c >> 12) & 0x3F));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        }
    };
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t u = text.at(k).unicode();
        // Real pairs go first; otherwise their halves would be encoded separately, three bytes
        // each.
        if (QChar::isHighSurrogate(u) && k + 1 < text.size() && text.at(k + 1).isLowSurrogate()) {
            append(QChar::surrogateToUcs4(u, text.at(k + 1).unicode()));
            ++k;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            bytes += char(u - 0xDC00);
        } else {
            // Another lone surrogate cannot come from ArgumentText; it is
            // kept in the same generalised form, so nothing is lost.
            append(u);
        }
    }
    return bytes;
}

QStringList ArgumentTexts(int argc, char** argv, int first) {
    QStringList texts;
    for (int k = first; k < argc; ++k) {
        texts << ArgumentText(argv[k]);
    }
    return texts;
}

QString TypedOptionName(const QStringList& arguments, const QString& name) {
    // Starts at 1, since arguments[0] is the command's name; after "--" nothing is an option any
    // more.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            continue;
        // Cuts off a value: "--foo=3" is compared and returned as "--foo".
        const QString typed = argument.section(QLatin1Char('='), 0, 0);
        const qsizetype dashes = typed.startsWith(QLatin1String("--")) ? 2 : 1;
        if (typed.mid(dashes) == name)
            return typed;
    }
    // No argument matches as a whole, so the dashes follow from the length.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

std::string ForTerminal(const std::string& text) {
    // QCoreApplication has set the locale from the environment.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
        return text;
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else if ((byte & 0xC0) != 0x80)
            out += '?'; // one "?" for the first byte of each character
    }
    return out;
}

void ShowMessage(const QString& command, std::string_view message) {
    std::fprintf(stderr, "%s: %s\n", ArgumentBytes(command).c_str(), TerminalSafe(message).c_str());
}

int ShowUsageError(const QString& command, const std::string& message) {
    const std::string name = ArgumentBytes(command);
    std::fprintf(stderr, "%s: %s\nZie '%s --help'.\n", name.c_str(), TerminalSafe(message).c_str(),
                 name.c_str());
    return 2;
}
