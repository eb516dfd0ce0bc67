#pragma once

#include <QString>
#include <QTextStream>
#include <optional>

// Where the database tool reads a new PIN: one line of standard input, or on a terminal asked
// twice without echo. The PIN is never an argument, so it never shows in a process list.
namespace PinPrompt {

// From in, one line; nullopt at the end of input.
std::optional<QString> readLine(QTextStream& in);
// On the terminal: asks twice with echo off; nullopt when the two differ (said on err).
std::optional<QString> askTwice(QTextStream& err);
// On the terminal: asks once, with echo off unless echo.
std::optional<QString> askOnce(QTextStream& err, const QString& prompt, bool echo);
bool standardInputIsTerminal();

} // namespace PinPrompt
