/*
 * Supplies a command's input from a given stream, a terminal prompt or piped standard input,
 * decided anew at each read. ToolApproval::read takes its two lines through the same ToolInput, so
 * it must be called after the command has read its own.
 */
#include "ToolInput.h"

#include "PinPrompt.h"
#include "base/KorvelantError.h"
#include "takings/ManagerApproval.h"

#include <QIODevice>
#include <cstdio>

ToolInput::ToolInput(QTextStream* given) : m_given(given) {}

// A given stream wins even when the program runs on a terminal.
bool ToolInput::terminal() const
{
    return !m_given && PinPrompt::standardInputIsTerminal();
}

QTextStream& ToolInput::stream()
{
    if (m_given)
        return *m_given;
    // Made at the first read that needs it, so on a terminal standard input is left to PinPrompt.
    if (!m_standardInput)
        m_standardInput.emplace(stdin, QIODevice::ReadOnly);
    return *m_standardInput;
}

std::optional<QString> ToolInput::newPin(QTextStream& err)
{
    if (terminal())
        return PinPrompt::askTwice(err);
    return PinPrompt::readLine(stream());
}

std::optional<QString> ToolInput::line(QTextStream& err, const QString& prompt, bool secret)
{
    if (terminal())
        return PinPrompt::askOnce(err, prompt, !secret);
    return PinPrompt::readLine(stream());
}

namespace ToolApproval {

std::optional<OperatorBook::Operator> read(OperatorBook& book, ToolInput& input, QTextStream& err)
{
    if (!ManagerApproval::required(book))
        return std::nullopt;
    const std::optional<QString> name = input.line(err, QStringLiteral("Onaylayan Yönetici: "), false);
    // The PIN is not asked for once the input has ended. After an empty name it is still read, and
    // the refusal comes afterwards.
    const std::optional<QString> pin =
        name ? input.line(err, QStringLiteral("Yöneticinin PIN'i: "), true) : std::nullopt;
    if (!name || !pin || name->isEmpty())
        throw KorvelantError(QStringLiteral("Bu işlem bir Yöneticinin onayını ister: standart girdiden önce "
                                            "Yöneticinin adı, sonra PIN'i, birer satır olarak verilir."));
    return ManagerApproval::approver(book, *name, *pin);
}

} // namespace ToolApproval
