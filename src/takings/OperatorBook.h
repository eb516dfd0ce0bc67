#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Clock;
class Database;

// The operators who take the money (table Kasiyer): adding them, their PINs, and signing in. Five
// wrong PINs in a row lock an operator for five minutes; the count and the lock live in the
// database, so a restart keeps them.
class OperatorBook
{
public:
    static constexpr int WrongPinsBeforeLock = 5;
    static constexpr int LockMinutes = 5;

    enum class Role
    {
        Manager, // "Yönetici"
        Cashier  // "Kasiyer"
    };
    static QString roleName(Role role);

    struct Operator
    {
        qint64 kod = 0;
        QString ad;
        QString kisaAd;
        QString rol;
        bool aktif = false;
        bool hasPin = false;
        int wrongPins = 0;
        QDateTime lockedUntil; // invalid when not locked
    };

    OperatorBook(Database& db, const Clock& clock);

    // Every operator, by name.
    QList<Operator> operators() const;
    QList<Operator> activeOperators() const;
    std::optional<Operator> find(const QString& ad) const; // regardless of letter case
    std::optional<Operator> byKod(qint64 kod) const;
    // Shifts are on once an active operator exists.
    bool shiftsOn() const;

    // Adds an active operator; the short name defaults to the first 10 letters of the name. The
    // first operator must be a manager; a name is unique regardless of letter case. Returns Kod.
    // These three write in the caller's transaction when one is open, else in their own.
    qint64 add(const QString& ad, Role role, const QString& kisaAd, const QString& pin);
    void setPin(const QString& ad, const QString& pin);
    void disable(const QString& ad);

    // Checks the PIN of an active operator. Raises KorvelantError with the reason when it is wrong
    // (counting it, and locking the operator at the fifth), when the operator is locked, or not active.
    Operator signIn(qint64 kod, const QString& pin);

private:
    Operator required(const QString& ad) const;

    Database& m_db;
    const Clock& m_clock;
};
