#include "cli/commandline.h"

#include <cstring>
#include <langinfo.h>

QString TypedOptionName(const QStringList& arguments, const QString& name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            continue;
        const QString typed = argument.section(QLatin1Char('='), 0, 0);
        const qsizetype dashes = typed.startsWith(QLatin1String("--")) ? 2 : 1;
        if (typed.mid(dashes) == name)
            return typed;
    }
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

int ShowUsageError(const QString& command, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nZie '%s --help'.\n", qPrintable(command), message.c_str(),
                 qPrintable(command));
    return 2;
}
