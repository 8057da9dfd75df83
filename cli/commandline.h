#pragma once

#include <QString>
#include <QStringList>

#include <string>

// Small helpers the subcommands share for what they say about their command
// line.

// An option QCommandLineParser did not know, as the user typed it: "-gb" stays
// "-gb" although the parser reports the name "gb". `arguments` is the whole
// command line, `name` the parser's unknown option name.
QString TypedOptionName(const QStringList& arguments, const QString& name);

// Text that quotes the user's input, made fit for the terminal: unchanged in a
// UTF-8 locale, otherwise with every character beyond ASCII as "?".
std::string ForTerminal(const std::string& text);

// Says what was wrong with the command line, and where help is, on standard
// error; returns the exit status of a usage error, 2.
int ShowUsageError(const QString& command, const std::string& message);
