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

// A record another counter changed or deleted after this one read it: the write was refused and
// the dataset has read the record again.
class RecordConflict : public KorvelantError
{
public:
    enum class Kind
    {
        Changed,
        Gone
    };
    RecordConflict(Kind kind, const QString& message) : KorvelantError(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
