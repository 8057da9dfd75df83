#pragma once

#include <QString>
#include <QStringList>

// The magazine's addresses, kept together so the editors can change them in one
// place. The reserved example domain stands in until the real ones are known.
namespace Addresses {
inline const QString Web = QStringLiteral("https://www.telmaris.example/");
inline const QString Facebook = QStringLiteral("https://social-a.telmaris.example/telmaris");
inline const QString Twitter = QStringLiteral("https://social-b.telmaris.example/telmaris");
inline const QString Contest = QStringLiteral("prijsvraag@telmaris.example");
inline const QString Author = QStringLiteral("redactie@telmaris.example");
} // namespace Addresses

const QStringList& GameRulesLines(); // the 38 lines of the game's rules
const QStringList& PathRulesLines(); // the 48 lines of the path puzzle's rules
QStringList WelcomeLines();          // the 29 lines of the welcome text
