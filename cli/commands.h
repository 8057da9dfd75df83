#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <memory>

// The subcommands of `telmaris`. Each gets the whole command line with the
// subcommand's name in place of the program's (arguments[0] is "telmaris check"
// and so on), parses it itself and returns the exit status: 0 success, 1 a
// result that is not clean (a refused file), 2 a usage error.
int RunCheckCommand(const QStringList& arguments);
int RunSearchCommand(const QStringList& arguments);
int RunGameCommand(const QStringList& arguments);
int RunRenderCommand(const QStringList& arguments);

// Whether the command line asks for pictures (`render`, `check --html`): those
// need an application that can draw text and images.
bool CommandPaints(int argc, char** argv);
// That application, on a platform that needs no display.
std::unique_ptr<QCoreApplication> MakePaintingApplication(int& argc, char** argv);
