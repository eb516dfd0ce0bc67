#include "AccountFlow.h"

#include "AccountLines.h"
#include "Board.h"
#include "BoardRow.h"
#include "FeeCalculator.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/TableSql.h"

#include <QList>
#include <QLocale>
#include <QVariant>
#include <cmath>
#include <exception>
#include <optional>

using namespace Schema;

namespace AccountFlow {

namespace {

constexpr int ManagerWidth = 10; // Yonetici of Hesap
// The lock the counters of one server take while they count the open accounts and add one.
constexpr qint64 OpeningLock = 0x4B4F5256;

// The remaining amount is written only when it changes, so a dialog that merely shows an account
// does not put it into edit.
void writeMoney(Dataset& hesap, const QString& column, qint64 units)
{
    Field field = hesap.field(column);
    if (!field.isNull() && field.asMoney() == units)
        return;
    if (!hesap.isEditing())
        hesap.edit();
    field.setMoney(units);
}

// The amount owed on a fee, exactly, in ten-thousandths; negative is change.
qint64 remainingOf(qint64 feeUnits, qint64 receivedUnits)
{
    const std::optional<qint64> remaining = Money::checkedSubtract(feeUnits, receivedUnits);
    if (!remaining)
        throw KorvelantError(
            QStringLiteral("Kalan hesaplanamadı: Ücret ile Alınan arasındaki fark tutar olarak "
                           "tutulamayacak kadar büyük."));
    return *remaining;
}

// Kalan follows a new fee when an amount was received before (a saved account closed again).
void matchRemaining(Dataset& hesap)
{
    if (!hesap.field(Hesap::Alinan).isNull())
        recomputeRemaining(hesap);
}

qint64 productsTotal(const QList<ProductLine>& lines)
{
    qint64 sum = 0;
    for (const ProductLine& line : lines)
        sum = Money::add(sum, line.amount);
    return sum;
}

// The close dialog's fee is what the customer pays: the time and the account's products.
void writeFee(Dataset& hesap, qint64 fee)
{
    hesap.edit();
    const qint64 products =
        productsTotal(AccountLines::linesOf(hesap.database(), hesap.field(Hesap::Kod).asInteger()));
    if (products == 0)
        hesap.field(Hesap::Ucret).setInteger(fee);
    else
        hesap.field(Hesap::Ucret).setMoney(Money::add(Money::fromWhole(fee), products));
}

void writeClosing(Dataset& hesap, qint64 fee, const QDateTime& now)
{
    writeFee(hesap, fee);
    hesap.field(Hesap::Bitir).setString(Clock::timeText(now));
    matchRemaining(hesap);
}

QString notAnInteger(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

// Why a start time cannot be priced: a piece that is no whole number is named as such, anything
// else is a start time of the wrong form.
QString unreadableStartTime(const QString& start)
{
    for (const int from : {0, 3}) {
        const QString piece = start.mid(from, 2);
        bool ok = false;
        piece.toInt(&ok);
        if (!ok)
            return notAnInteger(piece);
    }
    return QStringLiteral("Başlangıç saati \"%1\" okunamadı: saat SS:DD:SS biçiminde, 24 saat düzeninde "
                          "olmalı.")
        .arg(start);
}

// After a failed settle: both datasets match the file again, and the account is current with the
// values the operator had entered.
void restoreAfterFailure(Dataset& hesap, Dataset& rapor, qint64 kod, bool wasEditing,
                         const QList<QVariant>& entered)
{
    if (rapor.isEditing())
        rapor.cancel();
    if (rapor.isOpen())
        rapor.refresh();
    if (hesap.isEditing())
        hesap.cancel();
    hesap.refresh();
    if (!goToAccount(hesap, kod) || !wasEditing)
        return;
    hesap.edit();
    for (int column = 0; column < hesap.columnCount(); ++column) {
        if (hesap.table().columns.at(column).type == ColumnType::AutoNumber)
            continue;
        if (hesap.currentValue(column) != entered.at(column))
            hesap.setCurrentValue(column, entered.at(column));
    }
}

} // namespace

int capacity()
{
    return Board::Capacity;
}

void appendAccount(Dataset& hesap, const QString& yetkili, const QDateTime& now, int boardRows)
{
    if (!hesap.isOpen())
        hesap.open();
    refuseWhenFull(hesap.recordCount(), boardRows);
    hesap.append();
    hesap.field(Hesap::Tarih).setDate(now.date());
    hesap.field(Hesap::Basla).setString(Clock::timeText(now));
    hesap.field(Hesap::Yonetici).setString(yetkili.left(ManagerWidth));
}

void refuseWhenFull(qint64 openAccounts, int boardRows)
{
    if (boardRows < capacity() && openAccounts >= boardRows)
        throw KorvelantError(
            QStringLiteral("Tahtada %1 satır var ve hepsi açık hesaplarla dolu; yeni hesap tahtada görünmez, "
                           "kapatılamazdı. Önce bir hesabı kapatın ya da Ayarlar'daki \"Bilgisayar Sayısı\" "
                           "değerini artırıp programı yeniden başlatın.")
                .arg(qMax(boardRows, 0)));
    if (openAccounts >= capacity())
        throw KorvelantError(QStringLiteral("Aynı anda en fazla %1 hesap açık olabilir. Yeni hesap açmak "
                                            "için önce bir hesabı kapatın.")
                                 .arg(capacity()));
}

void takeTariffRate(Dataset& hesap, Dataset& ucretler)
{
    if (!ucretler.isOpen() || ucretler.recNo() < 1)
        return;
    const Field chosen = hesap.field(Hesap::Secim);
    if (chosen.isNull() || chosen.asString() != ucretler.field(Ucretler::Secim).asString())
        return;
    const qint64 rate = ucretler.field(Ucretler::Ucret).asInteger();
    if (!hesap.isEditing())
        hesap.edit();
    hesap.field(Hesap::SecimUcret).setInteger(rate);
}

bool isValidStartTime(const QString& text)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    return text.size() == 8 && parseTimeText(text, &hours, &minutes, &seconds);
}

void checkStartTime(Dataset& hesap)
{
    const QString start = hesap.field(Hesap::Basla).asString();
    if (!isValidStartTime(start))
        throw KorvelantError(QStringLiteral("Başla saati \"%1\" geçersiz. Saati SS:DD:SS biçiminde, 24 saat "
                                            "düzeninde girin (örneğin 14:05:00).")
                                 .arg(start));
}

void storeAccount(Dataset& hesap)
{
    if (!hesap.isEditing())
        return;
    checkStartTime(hesap);
    hesap.post();
}

void storeNewAccount(Dataset& hesap, const QDate& today, int boardRows)
{
    if (!hesap.isEditing())
        return;
    const QDate date = hesap.field(Hesap::Tarih).asDate();
    if (date.isValid() && date > today)
        throw KorvelantError(QStringLiteral("Tarih \"%1\" bugünden ileride. Bugünün ya da geçmiş bir günün "
                                            "tarihini girin.")
                                 .arg(QLocale().toString(date, QLocale::ShortFormat)));
    if (hesap.state() != Dataset::State::Insert) {
        storeAccount(hesap);
        return;
    }
    checkStartTime(hesap);
    Database& db = hesap.database();
    if (!db.isServer()) {
        // One program at a time writes a file: the table's own count is the whole truth.
        refuseWhenFull(hesap.storedCount(), boardRows);
        hesap.post();
        return;
    }
    // Other counters open accounts on the same table: the count and the new record are one step.
    Transaction transaction(db);
    db.lockUntilCommit(OpeningLock);
    refuseWhenFull(hesap.storedCount(), boardRows);
    hesap.post();
    try {
        transaction.commit();
    } catch (...) {
        // The record is not stored after all; the dataset must not show it as stored.
        hesap.refresh();
        throw;
    }
}

qint64 openAccount(Dataset& hesap, const QString& yetkili, const QDateTime& now, const AccountEntry& entry)
{
    appendAccount(hesap, yetkili, now);
    hesap.field(Hesap::Kullanici).setString(entry.Kullanici);
    hesap.field(Hesap::Bilgisayar).setString(entry.Bilgisayar);
    hesap.field(Hesap::Secim).setString(entry.Secim);
    hesap.field(Hesap::SecimUcret).setInteger(entry.SecimUcret);
    if (entry.UcretLim)
        hesap.field(Hesap::UcretLim).setMoney(*entry.UcretLim);
    if (entry.SaatLim)
        hesap.field(Hesap::SaatLim).setInteger(*entry.SaatLim);
    if (entry.DakLim)
        hesap.field(Hesap::DakLim).setInteger(*entry.DakLim);
    storeNewAccount(hesap, now.date());
    return hesap.field(Hesap::Kod).asInteger();
}

bool hasClosableSelection(const Board& board)
{
    return board.SelectedRow >= 1 && board.SelectedRow <= board.OpenCount;
}

qint64 closingFee(const BoardRow& row, double roundingUnit, const QDateTime& now)
{
    bool ok = false;
    const int rate = row.SecimUcret.toInt(&ok);
    if (!ok)
        throw KorvelantError(notAnInteger(row.SecimUcret));
    const QString nowText = Clock::timeText(now);
    const QDate startDate = QDate::fromString(row.Tarih, Qt::ISODate);
    const FeeResult result = startDate.isValid()
                                 ? ComputeFee(rate, row.Basla, nowText, roundingUnit, startDate, now.date())
                                 : ComputeFee(rate, row.Basla, nowText, roundingUnit);
    if (!result.ok && result.reason == FeeResult::futureStartReason()) {
        const QString start = startDate.isValid() ? QLocale().toString(startDate, QLocale::ShortFormat) +
                                                        QLatin1Char(' ') + row.Basla
                                                  : row.Basla;
        throw KorvelantError(QStringLiteral("Hesabın başlangıcı (%1) şimdiki zamandan ileride; ücret "
                                            "hesaplanamadı. Bilgisayarın saatini ve hesabın tarihini "
                                            "denetleyin.")
                                 .arg(start));
    }
    if (!result.ok)
        throw KorvelantError(unreadableStartTime(row.Basla));
    // Far beyond any real fee, and beyond what a whole number of ten-thousandths can hold.
    if (!std::isfinite(result.Fee) || std::fabs(result.Fee) >= 1e14)
        throw KorvelantError(QStringLiteral("Hesabın ücreti hesaplanamadı."));
    return static_cast<qint64>(std::trunc(result.Fee));
}

Closing beginClose(Board& board, Dataset& hesap, double roundingUnit, const Clock& clock)
{
    if (!hasClosableSelection(board))
        throw KorvelantError(QStringLiteral("Seçili satırda açık hesap yok."));
    const int row = board.SelectedRow;
    hesap.setRecNo(row);
    const qint64 fee = closingFee(board.rows.at(row - 1), roundingUnit, clock.now());
    writeClosing(hesap, fee, clock.now());
    return Closing{hesap.field(Hesap::Kod).asInteger(), fee};
}

bool markClosing(Dataset& hesap, qint64 kod, qint64 closingFee, const QDateTime& now)
{
    if (!goToAccount(hesap, kod))
        return false;
    writeClosing(hesap, closingFee, now);
    return true;
}

void repriceClosing(Dataset& hesap, qint64 closingFee)
{
    writeFee(hesap, closingFee);
    matchRemaining(hesap);
}

qint64 closingTotal(Database& db, qint64 kod, qint64 closingFee)
{
    return Money::add(Money::fromWhole(closingFee), productsTotal(AccountLines::linesOf(db, kod)));
}

void recomputeRemaining(Dataset& hesap)
{
    writeMoney(hesap, Hesap::Kalan,
               remainingOf(hesap.field(Hesap::Ucret).asMoney(), hesap.field(Hesap::Alinan).asMoney()));
}

void takeFeeAsReceived(Dataset& hesap)
{
    Field fee = hesap.field(Hesap::Ucret);
    Field received = hesap.field(Hesap::Alinan);
    if (fee.value() != received.value()) {
        if (!hesap.isEditing())
            hesap.edit();
        received.setValue(fee.value());
    }
    recomputeRemaining(hesap);
}

bool goToAccount(Dataset& hesap, qint64 kod)
{
    const bool inserting = hesap.state() == Dataset::State::Insert;
    if (!inserting && hesap.recNo() > 0 && hesap.field(Hesap::Kod).asInteger() == kod)
        return true;
    if (inserting)
        throw KorvelantError(QStringLiteral("Yeni hesap kaydedilmeden başka bir hesaba geçilemez."));
    return hesap.locate(Hesap::Kod, QVariant(kod));
}

void settleAccount(Database& db, Dataset& hesap, Dataset& rapor, qint64 kod, qint64 closingFee)
{
    if (!goToAccount(hesap, kod))
        throw KorvelantError(QStringLiteral("Kapatılacak hesap bulunamadı; daha önce kapatılmış olabilir."));

    matchRemaining(hesap);
    const bool wasEditing = hesap.isEditing();
    QList<QVariant> entered;
    for (int column = 0; column < hesap.columnCount(); ++column)
        entered.append(hesap.currentValue(column));

    Transaction transaction(db); // when it cannot begin, nothing has changed yet
    std::exception_ptr failure;
    try {
        if (hesap.isEditing())
            hesap.post();
        if (!rapor.isOpen())
            rapor.open();
        // Read under the settle's write lock: the lines the record's fee holds are the lines it gets.
        const QList<ProductLine> lines = AccountLines::linesOf(db, kod);
        const qint64 total = Money::add(Money::fromWhole(closingFee), productsTotal(lines));
        rapor.append();
        auto copy = [&](const QString& column) { rapor.field(column).setValue(hesap.field(column).value()); };
        copy(Rapor::Tarih);
        copy(Rapor::Kullanici);
        copy(Rapor::Bilgisayar);
        copy(Rapor::Secim);
        copy(Rapor::Basla);
        copy(Rapor::Bitir);
        rapor.field(Rapor::Ucret).setMoney(total);
        rapor.field(Rapor::Alinan).setMoney(hesap.field(Hesap::Alinan).asMoney());
        // The report's amount owed is its own fee less the amount received, also when the fee was
        // changed in the dialog: the totals then agree with each other.
        rapor.field(Rapor::Kalan)
            .setMoney(remainingOf(lines.isEmpty() ? Money::fromWhole(closingFee) : total,
                                  hesap.field(Hesap::Alinan).asMoney()));
        copy(Rapor::Yonetici);
        rapor.post();
        // The report's range may have moved it off the new record: its key comes from the write.
        AccountLines::moveToReport(
            db, kod, TableSql::keyValue(db, rapor.table(), rapor.postedRowId()).toLongLong(), lines);
        hesap.remove(Dataset::Deletion::Moved);
        transaction.commit();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A record another counter changed is read again as it now stands, not overwritten.
        std::optional<RecordConflict::Kind> conflict;
        try {
            std::rethrow_exception(failure);
        } catch (const RecordConflict& crossed) {
            conflict = crossed.kind();
            if (crossed.kind() == RecordConflict::Kind::Gone)
                failure = std::make_exception_ptr(RecordConflict(
                    crossed.kind(), QStringLiteral("Bu hesap başka bir kasada kapatılmış; burada ikinci kez "
                                                   "kapatılmadı.")));
        } catch (...) {
        }
        // Without a connection nothing can be read again: the server rolls the transaction back
        // when it notices the loss, and the datasets are read again once the connection is back.
        // The operator sees the one message of the failed write.
        if (!db.isConnected()) {
            if (rapor.isEditing())
                rapor.cancel();
            std::rethrow_exception(failure);
        }
        // The file is rolled back (by us, or by the engine on a failed commit); memory follows it.
        try {
            transaction.rollback();
            restoreAfterFailure(hesap, rapor, kod, wasEditing && !conflict, entered);
        } catch (const KorvelantError& reread) {
            try {
                std::rethrow_exception(failure);
            } catch (const KorvelantError& error) {
                throw KorvelantError(error.message() + QLatin1Char('\n') + reread.message());
            }
        }
        std::rethrow_exception(failure);
    }
}

} // namespace AccountFlow
