#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

class Board;
class Clock;
class Database;
class Dataset;
struct BoardRow;

// Opening, pricing and settling an account on the Hesap dataset, without any window. The dialogs
// run these steps on the records their controls are bound to; the crash tests run them with plain
// values.
namespace AccountFlow {

// The most accounts that may be open at once: what the board can hold.
int capacity();

// What an operator enters into a new account, for callers without a dialog.
struct AccountEntry
{
    QString Kullanici;
    QString Bilgisayar;
    QString Secim;
    qint64 SecimUcret = 0;          // whole number, the hourly rate
    std::optional<qint64> UcretLim; // ten-thousandths
    std::optional<qint64> SaatLim;
    std::optional<qint64> DakLim;
};

// The open command's first steps: appends a record to hesap (posting or abandoning a pending one
// first) with today's date, the time of day as the start time and the first 10 characters of
// yetkili as the manager. Refuses, appending nothing, when the table already holds capacity()
// accounts, or boardRows when the board shows fewer rows: an account below the last row could never
// be selected and closed.
void appendAccount(Dataset& hesap, const QString& yetkili, const QDateTime& now, int boardRows = capacity());

// Raises the open command's refusal when openAccounts leave no room for one more.
void refuseWhenFull(qint64 openAccounts, int boardRows = capacity());

// The tariff pick: SecimUcret := the Ucret of the tariff on which ucretler stands, as a whole
// number (nearest, halves to even). Nothing happens unless that tariff is the one the account's
// Secim names: a key passing through the pick chooses nothing.
void takeTariffRate(Dataset& hesap, Dataset& ucretler);

// Whether text is a start time the metering can read: 24-hour HH:MM:SS.
bool isValidStartTime(const QString& text);

// Stores the pending record of hesap after checking its start time; a start time of another form
// is refused with a message and the record stays pending.
void storeAccount(Dataset& hesap);

// The open dialog's save: as storeAccount, and a date after today is refused the same way, since
// such an account could not be priced until that day. A new record is counted against the limits
// again as it is stored, with the accounts other counters opened meanwhile, in one transaction.
void storeNewAccount(Dataset& hesap, const QDate& today, int boardRows = capacity());

// Appends, fills and stores a whole new account; returns its Kod.
qint64 openAccount(Dataset& hesap, const QString& yetkili, const QDateTime& now, const AccountEntry& entry);

// Whether the board row the operator selected holds an open account.
bool hasClosableSelection(const Board& board);

// The fee of the account on a board row at now, from the row's copies of the rate and the start
// time, truncated toward zero. Raises when the row cannot be priced.
qint64 closingFee(const BoardRow& row, double roundingUnit, const QDateTime& now);

struct Closing
{
    qint64 kod = 0;        // the account the close dialog stays on
    qint64 closingFee = 0; // what the settled record's Ucret receives
};

// The close command after the timer is off: moves hesap to the selected row's record (without
// posting), prices it from the board, puts it into edit and writes Ucret and the end time. When the
// fee cannot be computed it raises and the record is left unchanged.
Closing beginClose(Board& board, Dataset& hesap, double roundingUnit, const Clock& clock);

// The close command's writes for a caller without a board: makes account kod current, puts it into
// edit and writes the fee and the end time. Returns false when there is no such account.
bool markClosing(Dataset& hesap, qint64 kod, qint64 closingFee, const QDateTime& now);

// The close dialog's fee again after the current account's lines changed: the time fee the close
// command computed and the lines as they are now; Kalan follows when an amount was received.
void repriceClosing(Dataset& hesap, qint64 closingFee);

// What account kod comes to as the close command priced it: the time fee and its products' lines,
// in Money units; the settled record's Ucret.
qint64 closingTotal(Database& db, qint64 kod, qint64 closingFee);

// Kalan := Ucret - Alinan, exactly; empty amounts count as 0.
void recomputeRemaining(Dataset& hesap);

// The fee was changed: Alinan := Ucret, and so Kalan := 0.
void takeFeeAsReceived(Dataset& hesap);

// Makes the account with Kod kod current. A pending new record is never left: that raises. Returns
// false when there is no such account.
bool goToAccount(Dataset& hesap, qint64 kod);

// Stores the account's last values, appends its Rapor record and deletes it from hesap, in one
// transaction: all of it or nothing. On a failure the file is rolled back, both datasets are read
// again so they match it, the account is current again with its entered values pending, and the
// error is raised.
void settleAccount(Database& db, Dataset& hesap, Dataset& rapor, qint64 kod, qint64 closingFee);

} // namespace AccountFlow
