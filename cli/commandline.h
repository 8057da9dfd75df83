#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

// Small helpers the subcommands share for their command line and what they
// say about it.

// A command-line argument is a sequence of bytes, and a file name given there
// must reach the file system byte for byte. QCoreApplication::arguments()
// decodes them lossily (a byte that is no UTF-8 becomes U+FFFD), so the
// commands take their arguments from argv through these two, which map every
// byte string to a QString and back without loss: valid UTF-8 as its
// characters, each other byte B as the lone surrogate U+DC00 + B (which no
// valid UTF-8 can give).
QString ArgumentText(std::string_view bytes);
std::string ArgumentBytes(const QString& text);

// argv[first], argv[first + 1], ... as ArgumentText gives them.
QStringList ArgumentTexts(int argc, char** argv, int first = 0);

// An option QCommandLineParser did not know, as the user typed it: "-gb" stays
// "-gb" although the parser reports the name "gb". `arguments` is the whole
// command line, `name` the parser's unknown option name.
QString TypedOptionName(const QStringList& arguments, const QString& name);

// Text that quotes the user's input, made fit for the terminal: unchanged in a
// UTF-8 locale, otherwise with every character beyond ASCII as "?".
std::string ForTerminal(const std::string& text);

// Prints "COMMAND: MESSAGE" and a line end on standard error, with the message
// shown as TerminalSafe shows names: a name in it cannot send escape sequences
// to the terminal. `message` holds names as they are, unescaped.
void ShowMessage(const QString& command, std::string_view message);

// Says what was wrong with the command line, and where help is, on standard
// error; returns the exit status of a usage error, 2. The message is shown
// as ShowMessage shows it.
int ShowUsageError(const QString& command, const std::string& message);
