#pragma once

#include <QString>
#include <stdexcept>

// The one kind of failure the program raises. Handlers let it pass; the application object shows
// message() in its error box and the program goes on.
class KorvelantError : public std::runtime_error
{
public:
    explicit KorvelantError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
