#pragma once

// Runs the built `telmaris` with arguments given as bytes. QProcess passes its
// arguments through the locale's codec, which turns bytes that are no UTF-8
// into U+FFFD; a shell given the bytes as octal escapes passes them on
// unchanged, as a user's shell does.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include "telmarisprocess.h"

#include <cstdio>

using RawRun = CommandRun;

// A shell command that sets variable `name` to exactly `bytes`.
inline QByteArray SetShellVariable(const QByteArray& name, const QByteArray& bytes) {
    QByteArray format;
    for (const char c : bytes) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", unsigned(static_cast<unsigned char>(c)));
        format += octal;
    }
    // The X keeps a final line end, which command substitution would strip.
    return name + "=$(printf '" + format + "X'); " + name + "=${" + name + "%X}; ";
}

// Runs `program` (the built telmaris unless given) with `arguments` in
// `folder`. `redirection` is shell text after the command, such as ">&-".
inline RawRun RunRaw(const QList<QByteArray>& arguments, const QString& folder,
                     const QByteArray& redirection = {},
                     const QByteArray& program = QByteArray(TELMARIS_BINARY)) {
    QByteArray script;
    QByteArray call = "exec \"$p\"";
    script += SetShellVariable("p", program);
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QByteArray name = "a" + QByteArray::number(k);
        script += SetShellVariable(name, arguments[k]);
        call += " \"$" + name + "\"";
    }
    script += call + " " + redirection;
    return RunProgram(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(script)},
                      RunSetup{.folder = folder});
}
