/*
 * Copies open accounts from the dataset into a fixed array of rows that the metering prices from.
 * A full reload walks the dataset's cursor, while a refill around a pending edit, or of the
 * product sums alone, addresses records by index and leaves the cursor alone. Product sums are
 * read once per fill and looked up by Kod. Entries from OpenCount on keep their old contents, so
 * readers must stop at OpenCount.
 */
#include "Board.h"

#include "AccountLines.h"
#include "store/ColumnCodec.h"
#include "store/Dataset.h"

#include <algorithm>

using namespace Schema;

namespace {

// One entry of the mirror from a record of hesap: its values as the dataset holds them, or as they
// were read, pending values aside.
void fillEntry(BoardRow& row, const Dataset& hesap, int record, bool asRead,
               const QHash<qint64, qint64>& products)
{
    const TableDef& table = hesap.table();
    auto value = [&](const QString& column) {
        const int c = table.indexOf(column);
        return asRead ? hesap.readValueAt(record, c) : hesap.valueAt(record, c);
    };
    auto editText = [&](const QString& column) {
        const ColumnDef& def = table.column(column);
        const QVariant v = value(column);
        return v.isNull() ? QString() : ColumnCodec::of(def).editText(def, v);
    };
    auto whole = [&](const QString& column) {
        const ColumnDef& def = table.column(column);
        const QVariant v = value(column);
        return v.isNull() ? qint64(0) : ColumnCodec::of(def).toInteger(def, v);
    };
    row.Kullanici = editText(Hesap::Kullanici);
    row.Bilgisayar = editText(Hesap::Bilgisayar);
    row.Secim = editText(Hesap::Secim);
    // Plain digits, because priceRow parses this text with toInt; a null rate becomes "0" and is
    // priced as such, not refused.
    row.SecimUcret = QString::number(whole(Hesap::SecimUcret));
    row.Basla = editText(Hesap::Basla);
    row.Bitir = editText(Hesap::Bitir);
    row.Ucret = editText(Hesap::Ucret);
    row.Yonetici = editText(Hesap::Yonetici);
    row.UcretLim = editText(Hesap::UcretLim);
    row.DakLim = editText(Hesap::DakLim);
    row.SaatLim = editText(Hesap::SaatLim);
    const ColumnDef& tarih = table.column(Hesap::Tarih);
    const QVariant date = value(Hesap::Tarih);
    const QDate day = date.isNull() ? QDate() : ColumnCodec::of(tarih).toDateTime(tarih, date).date();
    // priceRow reads this back as an ISO date; when it is empty, the fee takes start and clock as
    // of one day.
    row.Tarih = day.isValid() ? day.toString(Qt::ISODate) : QString();
    row.Products = products.value(whole(Hesap::Kod));
}

QHash<qint64, qint64> productSums(Dataset& hesap, int openCount)
{
    // With no open account there is no row to fill, so the query is skipped.
    return openCount > 0 ? AccountLines::sumsByAccount(hesap.database()) : QHash<qint64, qint64>();
}

} // namespace

void Board::LoadBoardRows(Dataset& hesap)
{
    // The mirror holds Capacity entries; accounts beyond them are never written past its end.
    OpenCount = std::clamp(OpenCount, 0, Capacity);
    const QHash<qint64, qint64> products = productSums(hesap, OpenCount);
    for (int i = 0; i < OpenCount; ++i) {
        fillEntry(rows[size_t(i)], hesap, hesap.recNo() - 1, false, products);
        hesap.next();
    }
}

bool Board::reloadAroundEdit(Dataset& hesap)
{
    if (!hesap.refreshOthers())
        return false;
    OpenCount = std::min(hesap.recordCount(), Capacity);
    const QHash<qint64, qint64> products = productSums(hesap, OpenCount);
    for (int i = 0; i < OpenCount; ++i)
        fillEntry(rows[size_t(i)], hesap, i, true, products);
    return true;
}

void Board::reload(Dataset& hesap)
{
    // Read again even when open, so the board shows what the file holds after a write that failed.
    if (hesap.isOpen())
        hesap.refresh();
    else
        hesap.open();
    // LoadBoardRows starts at the current record, so the cursor must be on the first one.
    hesap.first();
    OpenCount = std::min(hesap.recordCount(), Capacity);
    LoadBoardRows(hesap);
    if (hesap.recordCount() > Capacity)
        hesap.last();
}

void Board::refreshProducts(Dataset& hesap)
{
    const QHash<qint64, qint64> products = AccountLines::sumsByAccount(hesap.database());
    const int kod = hesap.table().indexOf(Hesap::Kod);
    // The dataset and the mirror can differ in length; the smaller count keeps the index inside
    // both.
    const int count = std::min(OpenCount, hesap.recordCount());
    // An account without lines is missing from the hash and gets 0, which also clears the sum
    // after its last line is removed.
    for (int i = 0; i < count; ++i)
        rows[size_t(i)].Products = products.value(hesap.valueAt(i, kod).toLongLong());
}

BoardRowCount Board::rowCountFromAdet(const QString& adetText)
{
    bool ok = false;
    const int n = adetText.trimmed().toInt(&ok);
    if (!ok)
        return {FallbackRows, true};
    // A negative number is still a number: "-3" gives 0 rows and no warning, while "abc" gives 10
    // rows with one.
    return {std::max(n, 0), false};
}

QString Board::adetWarning()
{
    return QStringLiteral("Ayarlar'daki bilgisayar adedi (Adet) geçerli bir sayı değil. "
                          "Tahta %1 satırla açıldı.")
        .arg(FallbackRows);
}
