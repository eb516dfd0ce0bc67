#pragma once

#include "takings/OperatorBook.h"
#include "takings/ShiftBook.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class Database;
class DrawerClaim;

// This counter's side of the shifts: its drawer, the operator signed in at it, and whether money
// may be taken now. Shifts are on once the database has an active operator; then an account is
// opened and settled only while this counter holds its drawer's name and a shift of that drawer
// is open with its own operator signed in. Each settle's sale goes into the drawer in the
// settle's transaction, through the hook this puts on the database.
class CounterShifts
{
public:
    CounterShifts(Database& db, const QString& drawer);
    ~CounterShifts();
    CounterShifts(const CounterShifts&) = delete;
    CounterShifts& operator=(const CounterShifts&) = delete;

    Database& database() const { return m_db; }
    QString drawer() const { return m_drawer; }

    // Read again on every call: an operator added or disabled elsewhere counts at once.
    bool on() const;
    // Whether this counter holds its drawer's name; false while another running counter has it.
    bool drawerHeld() const;
    std::optional<ShiftBook::Shift> openShift() const;
    // The operator whose shift this counter is taking money in; nullopt while none has signed in.
    std::optional<OperatorBook::Operator> signedIn() const { return m_operator; }

    // Whether an account may be opened or settled now; refusal() says why not.
    bool mayTakeMoney() const;
    // Whether a shift of this drawer is open with its own operator signed in here.
    bool inOwnShift() const;
    QString refusal() const;
    // What goes into a new account's Yonetici: the signed-in operator's short name; nullopt while
    // shifts are off.
    std::optional<QString> managerName() const;

    // The operator the opening dialog starts on: who last signed in at this counter (the closer of
    // its last shift, else that shift's operator); 0 when the drawer has had no shift.
    qint64 lastOperator() const;
    QList<OperatorBook::Operator> activeOperators() const;

    // Signs the operator in with the PIN and opens a shift with the counted float.
    ShiftBook::Shift open(qint64 kasiyer, const QString& pin, qint64 acilisKasasi);
    // Signs the open shift's own operator in again to go on with it.
    void resume(qint64 kasiyer, const QString& pin);
    // Signs in another operator who closes the open shift with a count of their own.
    void signInCloser(qint64 kasiyer, const QString& pin);
    qint64 closer() const { return m_closer; }

    void payIn(qint64 tutar, const QString& aciklama);
    void payOut(qint64 tutar, const QString& aciklama);
    // The blind close by the signed-in closer (or the shift's operator); nobody is signed in after.
    ShiftBook::Shift close(const QList<ShiftBook::CountLine>& count);

private:
    OperatorBook::Operator signIn(qint64 kasiyer, const QString& pin);
    ShiftBook book() const;

    Database& m_db;
    QString m_drawer;
    std::unique_ptr<DrawerClaim> m_claim;
    std::optional<OperatorBook::Operator> m_operator;
    qint64 m_closer = 0;
    mutable bool m_tablesKnown = false; // the shift tables were found
};
