#pragma once

#include "OperatorBook.h"

#include <QString>
#include <QVariant>
#include <optional>

class Database;

// A manager's approval of what can take money out of the books or change who may take it: the
// approving Yönetici signs in with the PIN (a wrong one counts toward that manager's lock), and the
// approval goes into the journal (table Gunluk, `Tablo` "Onay") in the same transaction as the
// action it approves. Refused, nothing is written but the count of the wrong PIN.
namespace ManagerApproval {

// The Tablo of an approval's journal record.
QString journalTable(); // "Onay"

// Whether the database asks for an approval: it holds an active Yönetici.
bool required(const OperatorBook& book);

// The Yönetici named (regardless of letter case) signed in with the PIN. Raises KorvelantError with
// the reason when the name is no active Yönetici, the PIN is wrong (counted) or the manager locked.
OperatorBook::Operator approver(OperatorBook& book, const QString& name, const QString& pin);

struct Action
{
    QString islem;   // what was done, in Turkish: "PIN değiştirme", "Geri yükleme" ...
    QString tablo;   // the table the action changes, empty when none
    QVariant anahtar; // the record's key, null when none
    QString kasiyer; // who asked: the operator at the counter, or the database tool
    QString neden;   // the reason given
    QString once;    // the values before, as text ("" when none)
    QString sonra;   // the values after
    std::optional<qint64> kasiyerKod; // the Kasiyer's Kod of who asked, when an operator asked
    // For a settle for less: the fee the program computed and the amount it was settled for; for
    // a refund: its amount. Money units (ten-thousandths).
    std::optional<qint64> hesaplanan;
    std::optional<qint64> ucret;
    std::optional<qint64> tutar;
};

// The amounts and keys of an approval's journal record, read back for the owner's summaries.
struct Recorded
{
    QString islem;
    QString yonetici;
    qint64 yoneticiKod = 0;
    QString kasiyer;
    std::optional<qint64> kasiyerKod;
    std::optional<qint64> hesaplanan;
    std::optional<qint64> ucret;
    std::optional<qint64> tutar;
};
Recorded read(const QString& kayit);

// Inside the caller's transaction: the journal record of the approval. Raises KorvelantError
// saying that nothing was done when it cannot be written.
void record(Database& db, const OperatorBook::Operator& manager, const Action& action);

// One line of Turkish text for an approval's journal record (its Zaman and its Kayit).
QString describe(const QString& zaman, const QString& kayit);

} // namespace ManagerApproval
