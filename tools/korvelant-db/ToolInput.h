#pragma once

#include "takings/OperatorBook.h"

#include <QString>
#include <QTextStream>
#include <optional>

// What a command of the database tool reads: the lines given (the tests), or standard input, one
// stream for the whole command so that nothing read ahead is lost between two reads.
class ToolInput
{
public:
    explicit ToolInput(QTextStream* given);
    // A new PIN: one line, or on a terminal asked twice without echo.
    std::optional<QString> newPin(QTextStream& err);
    // A line of text; on a terminal asked with the prompt, echoed unless secret.
    std::optional<QString> line(QTextStream& err, const QString& prompt, bool secret);

private:
    bool terminal() const;
    QTextStream& stream();

    QTextStream* m_given;
    std::optional<QTextStream> m_standardInput;
};

namespace ToolApproval {

// Once the database holds an active Yönetici, the approving manager's name and PIN, one line each,
// read after what the command itself read; signed in (a wrong PIN counts). nullopt when the
// database asks for no approval. Raises KorvelantError when it is refused or cannot be read.
std::optional<OperatorBook::Operator> read(OperatorBook& book, ToolInput& input, QTextStream& err);

} // namespace ToolApproval
