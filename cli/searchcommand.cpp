#include "cli/commands.h"

#include <cstdio>

int RunSearchCommand(const QStringList& arguments) {
    std::fprintf(stderr, "%s: nog niet beschikbaar.\n", qPrintable(arguments.at(0)));
    return 2;
}
