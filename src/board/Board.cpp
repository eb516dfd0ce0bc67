#include "Board.h"

#include "AccountLines.h"
#include "store/Dataset.h"

#include <algorithm>

using namespace Schema;

namespace {

QString editTextOf(Dataset& dataset, const QString& column)
{
    return dataset.field(column).editText();
}

} // namespace

void Board::LoadBoardRows(Dataset& hesap)
{
    // The mirror holds Capacity entries; accounts beyond them are never written past its end.
    OpenCount = std::clamp(OpenCount, 0, Capacity);
    const QHash<qint64, qint64> products =
        OpenCount > 0 ? AccountLines::sumsByAccount(hesap.database()) : QHash<qint64, qint64>();
    for (int i = 0; i < OpenCount; ++i) {
        BoardRow& row = rows[size_t(i)];
        row.Kullanici = editTextOf(hesap, Hesap::Kullanici);
        row.Bilgisayar = editTextOf(hesap, Hesap::Bilgisayar);
        row.Secim = editTextOf(hesap, Hesap::Secim);
        row.SecimUcret = QString::number(hesap.field(Hesap::SecimUcret).asInteger());
        row.Basla = editTextOf(hesap, Hesap::Basla);
        row.Bitir = editTextOf(hesap, Hesap::Bitir);
        row.Ucret = editTextOf(hesap, Hesap::Ucret);
        row.Yonetici = editTextOf(hesap, Hesap::Yonetici);
        row.UcretLim = editTextOf(hesap, Hesap::UcretLim);
        row.DakLim = editTextOf(hesap, Hesap::DakLim);
        row.SaatLim = editTextOf(hesap, Hesap::SaatLim);
        const QDate date = hesap.field(Hesap::Tarih).asDate();
        row.Tarih = date.isValid() ? date.toString(Qt::ISODate) : QString();
        row.Products = products.value(hesap.field(Hesap::Kod).asInteger());
        hesap.next();
    }
}

void Board::reload(Dataset& hesap)
{
    // Read again even when open, so the board shows what the file holds after a write that failed.
    if (hesap.isOpen())
        hesap.refresh();
    else
        hesap.open();
    hesap.first();
    OpenCount = std::min(hesap.recordCount(), Capacity);
    LoadBoardRows(hesap);
    if (hesap.recordCount() > Capacity)
        hesap.last();
}

BoardRowCount Board::rowCountFromAdet(const QString& adetText)
{
    bool ok = false;
    const int n = adetText.trimmed().toInt(&ok);
    if (!ok)
        return {FallbackRows, true};
    return {std::max(n, 0), false};
}

QString Board::adetWarning()
{
    return QStringLiteral("Ayarlar'daki bilgisayar adedi (Adet) geçerli bir sayı değil. "
                          "Tahta %1 satırla açıldı.")
        .arg(FallbackRows);
}
