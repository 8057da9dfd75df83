#pragma once

// Runs the built `telmaris` (or another program) as a process, as a user's
// shell would, for the tests that judge the command from outside. The test
// program defines TELMARIS_BINARY as the binary's path.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <unistd.h>

struct CommandRun {
    int exitCode = -1; // -2: ended by a signal; -1: did not finish in time
    QByteArray out;
    QByteArray err;
};

// The same, decoded as UTF-8, for tests that compare text.
struct CommandText {
    int status = -1; // as CommandRun::exitCode
    QString out;
    QString err;
};

struct RunSetup {
    QString folder{}; // the working folder; empty: the test's own
    int timeoutMs = 60000;
    // Run as nobody when the test runs as root, so that permissions count.
    bool withoutPrivileges = false;
    // Added to the inherited environment.
    QProcessEnvironment extraEnvironment{};
};

inline CommandRun RunProgram(const QString& program, const QStringList& arguments,
                             const RunSetup& setup = {}) {
    QProcess p;
    if (!setup.folder.isEmpty())
        p.setWorkingDirectory(setup.folder);
    if (!setup.extraEnvironment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(setup.extraEnvironment);
        p.setProcessEnvironment(environment);
    }
    if (setup.withoutPrivileges && geteuid() == 0) {
        p.start(QStringLiteral("setpriv"),
                QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} +
                    arguments);
    } else {
        p.start(program, arguments);
    }
    CommandRun r;
    if (!p.waitForFinished(setup.timeoutMs)) {
        p.kill();
        p.waitForFinished();
        qWarning("%s did not finish within %d s", qPrintable(program), setup.timeoutMs / 1000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline CommandText AsText(const CommandRun& r) {
    return {r.exitCode, QString::fromUtf8(r.out), QString::fromUtf8(r.err)};
}

inline CommandRun RunTelmaris(const QStringList& arguments, const RunSetup& setup = {}) {
    return RunProgram(QStringLiteral(TELMARIS_BINARY), arguments, setup);
}

inline CommandText RunTelmarisText(const QStringList& arguments, const RunSetup& setup = {}) {
    return AsText(RunTelmaris(arguments, setup));
}

// A shell script in which $T is the built telmaris: for redirections such as
// ">&-" or ">/dev/full" and for limits such as `ulimit -f`.
inline CommandText RunTelmarisShell(const QString& script, const RunSetup& setup = {}) {
    RunSetup withT = setup;
    withT.extraEnvironment.insert(QStringLiteral("T"), QStringLiteral(TELMARIS_BINARY));
    return AsText(RunProgram(QStringLiteral("sh"), {QStringLiteral("-c"), script}, withT));
}
