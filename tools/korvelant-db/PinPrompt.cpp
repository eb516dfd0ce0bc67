/*
 * Reads single lines, from a stream or straight from the terminal, and hides the typing when asked
 * to. askTwice and askOnce go through terminalLine, which holds a NoEcho for the length of one
 * read. The end of input gives nullopt, while an empty line gives an empty string.
 */
#include "PinPrompt.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace PinPrompt {

namespace {

// Echo off on the terminal while it lives.
class NoEcho
{
public:
    NoEcho()
    {
        // Fails when standard input is no terminal; the destructor then has nothing to restore.
        m_saved = tcgetattr(STDIN_FILENO, &m_old) == 0;
        if (m_saved) {
            termios quiet = m_old;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also discards terminal input not yet read, so keys pressed before the
            // prompt do not slip into the answer.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    ~NoEcho()
    {
        if (m_saved)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_old);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    termios m_old{};
    bool m_saved = false;
};

std::optional<QString> terminalLine(QTextStream& err, const QString& prompt, bool echo = false)
{
    err << prompt;
    err.flush();
    char buffer[256] = {};
    std::optional<QString> line;
    {
        // Empty when echo is wanted. Otherwise the end of this block turns echo back on, before
        // anything more is printed.
        std::optional<NoEcho> quiet;
        if (!echo)
            quiet.emplace();
        if (std::fgets(buffer, sizeof buffer, stdin))
            line = QString::fromUtf8(buffer).trimmed();
    }
    std::fill(std::begin(buffer), std::end(buffer), '\0');
    // The Enter key was not echoed either, so the line break is written here.
    if (!echo)
        err << "\n";
    err.flush();
    return line;
}

} // namespace

std::optional<QString> readLine(QTextStream& in)
{
    const QString line = in.readLine();
    if (line.isNull())
        return std::nullopt;
    return line.trimmed();
}

std::optional<QString> askTwice(QTextStream& err)
{
    const std::optional<QString> first = terminalLine(err, QStringLiteral("Yeni PIN: "));
    if (!first)
        return std::nullopt;
    const std::optional<QString> second = terminalLine(err, QStringLiteral("Yeni PIN (yeniden): "));
    // Input that ends before the second answer counts as a mismatch.
    if (!second || *second != *first) {
        err << "korvelant-db: İki PIN aynı değil.\n";
        err.flush();
        return std::nullopt;
    }
    return first;
}

std::optional<QString> askOnce(QTextStream& err, const QString& prompt, bool echo)
{
    return terminalLine(err, prompt, echo);
}

bool standardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

} // namespace PinPrompt
