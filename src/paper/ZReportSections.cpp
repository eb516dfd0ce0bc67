/*
 * Writes each part of the Z report as a list of lines that starts with a heading. Sales, products
 * and amounts owed are found through the shift's cash movements, deletions through the time
 * between opening and close, and open accounts from the board as it stands now. productLines() and
 * ledgerLines() return an empty list when they have nothing to show, so their heading disappears
 * too; the other parts keep their heading and say in a note what is absent. Amounts stay whole
 * numbers in ten-thousandths until money() turns them into text.
 */
#include "ZReportSections.h"

#include "base/Clock.h"
#include "base/Money.h"
#include "base/ProductLine.h"
#include "board/Board.h"
#include "board/FeeCalculator.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "takings/AccountChangeTrace.h"
#include "takings/DeletionJournal.h"
#include "takings/Ledger.h"
#include "takings/ManagerApproval.h"
#include "takings/OperatorBook.h"
#include "takings/ProductSums.h"
#include "takings/ShiftQuery.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace ZReportSections {

namespace {

namespace H = Schema::KasaHareketi;
namespace R = Schema::Rapor;
namespace RK = Schema::RaporKalem;
using Kind = ZReport::Line::Kind;
using ShiftQuery::q;

const QString readFailure = QStringLiteral("Z raporu okunamadı");

ZReport::Line heading(const QString& text)
{
    return {Kind::Heading, text, {}, {}, {}};
}

ZReport::Line item(const QString& label, const QString& detail, const QString& count = {},
                   const QString& amount = {})
{
    return {Kind::Item, label, detail, count, amount};
}

ZReport::Line total(const QString& label, const QString& amount, const QString& count = {})
{
    return {Kind::Total, label, {}, count, amount};
}

ZReport::Line note(const QString& text)
{
    return {Kind::Note, text, {}, {}, {}};
}

QString money(qint64 units)
{
    return PaperReport::moneyText(units);
}

QString count(qint64 n, const QString& what)
{
    return Money::turkish().toString(n) + QLatin1Char(' ') + what;
}

QString timeText(const QDateTime& when)
{
    return when.toString(QStringLiteral("HH:mm:ss"));
}

// The Rapor keys of the shift's sales, as a subquery with one value to bind: the shift.
QString salesOfShift()
{
    // The placeholders are positional: first Vardiya, then Tur, which the callers fill with the
    // shift's number and saleKind(). A query that puts a placeholder of its own before this
    // subquery must bind its value first. As the callers test with "in", a sale counts once even
    // if several movements name it.
    return QStringLiteral("select %1 from %2 where %3 = ? and %4 = ?")
        .arg(q(H::Rapor), q(H::Table), q(H::Vardiya), q(H::Tur));
}

QString operatorName(Database& db, qint64 kod)
{
    const std::optional<OperatorBook::Operator> found = OperatorBook(db, Clock::instance()).byKod(kod);
    // An operator who is not found is shown by number, so the report can still be printed.
    return found ? found->ad : QStringLiteral("(%1 numaralı kasiyer)").arg(kod);
}

} // namespace

Lines shiftLines(Database& db, const ShiftBook::Shift& shift)
{
    Lines lines{heading(QStringLiteral("Vardiya")), item(QStringLiteral("Kasa"), shift.kasa),
                item(QStringLiteral("Vardiya No"), QString::number(shift.kod))};
    const QString opener = shift.kasiyerAd.isEmpty() ? operatorName(db, shift.kasiyer) : shift.kasiyerAd;
    // One Kasiyer line is enough when kapatan is 0 or the same as kasiyer. With kasiyer 3 and
    // kapatan 5 the report has an Açan and a Kapatan line instead.
    if (shift.kapatan != 0 && shift.kapatan != shift.kasiyer) {
        lines << item(QStringLiteral("Açan"), opener)
              << item(QStringLiteral("Kapatan"), operatorName(db, shift.kapatan));
    } else {
        lines << item(QStringLiteral("Kasiyer"), opener);
    }
    lines << item(QStringLiteral("Açılış"), ZReport::dateTimeText(shift.acilis))
          << item(QStringLiteral("Kapanış"), ZReport::dateTimeText(shift.kapanis));
    return lines;
}

Lines drawerLines(Database& db, const ShiftBook::Shift& shift, const ShiftBook::Figures& figures)
{
    Lines lines{heading(QStringLiteral("Kasa Hareketleri")),
                item(QStringLiteral("Açılış Kasası"), {}, {}, money(shift.acilisKasasi)),
                item(QStringLiteral("Satışlar"), QStringLiteral("alınan, para üstü düşülmüş"),
                     count(figures.satisAdet, QStringLiteral("satış")), money(figures.satis))};
    // What the customers of the shift's sales still owe: not in the drawer.
    QSqlQuery owed =
        ShiftQuery::run(db,
                        QStringLiteral("select count(*), sum(%1) from %2 where %1 > 0 and %3 in (%4)")
                            .arg(q(R::Kalan), q(R::Table), q(R::Kod), salesOfShift()),
                        {shift.kod, ShiftBook::saleKind()}, readFailure);
    // An aggregate without grouping returns one row even when no sale matches, with a count of 0
    // and a null sum. The count therefore decides whether the line appears, not the presence of a
    // row.
    if (owed.next() && owed.value(0).toLongLong() > 0)
        lines << item(QStringLiteral("Alınmayan (kalan)"), QStringLiteral("kasada değil"),
                      count(owed.value(0).toLongLong(), QStringLiteral("hesap")),
                      money(owed.value(1).toLongLong()));
    // Ends the statement before the next reads, so it does not keep its resources while they run.
    owed.finish();

    const QList<ShiftBook::Movement> movements = ShiftBook::movements(db, shift.kod);
    // Going through the movements once per kind puts the pay-ins together before the pay-outs,
    // each group in the order movements() gave.
    for (const QString& kind : {ShiftBook::payInKind(), ShiftBook::payOutKind()}) {
        const bool in = kind == ShiftBook::payInKind();
        for (const ShiftBook::Movement& m : movements) {
            // A pay-out's sign is turned for the paper, as with its total below: a tutar of
            // 500000, which is 50 TL, is printed as minus 50 TL.
            if (m.tur == kind)
                lines << item((in ? QStringLiteral("Giriş ") : QStringLiteral("Çıkış ")) + timeText(m.zaman),
                              m.aciklama, {}, money(in ? m.tutar : -m.tutar));
        }
    }
    // Money handed back in the shift, for a sale of this shift or of an earlier one.
    for (const ShiftBook::Movement& m : movements) {
        if (m.tur == ShiftBook::refundKind())
            lines << item(QStringLiteral("İade ") + timeText(m.zaman),
                          QStringLiteral("satış %1 · %2").arg(m.rapor).arg(m.aciklama), {}, money(m.tutar));
    }
    lines << item(QStringLiteral("Kasaya Para Girişi"), QStringLiteral("toplam"), {}, money(figures.giris))
          << item(QStringLiteral("Kasadan Para Çıkışı"), QStringLiteral("toplam"), {}, money(-figures.cikis));
    if (figures.iadeAdet > 0)
        lines << item(QStringLiteral("İadeler"), QStringLiteral("toplam"),
                      count(figures.iadeAdet, QStringLiteral("iade")), money(-figures.iade));
    // The expected amount stored with the shift comes first; the one from the figures is used only
    // when the shift has none.
    lines << total(QStringLiteral("Beklenen"), money(shift.beklenen.value_or(figures.beklenen)));

    lines << heading(QStringLiteral("Sayım"));
    const QList<ShiftBook::CountLine> counted = ShiftBook::count(db, shift.kod);
    if (counted.isEmpty())
        lines << note(QStringLiteral("Kasada para sayılmadı."));
    // A note's value times its number: 3 notes of 50 TL are 500000 * 3 = 1500000, printed as 150
    // TL.
    for (const ShiftBook::CountLine& line : counted)
        lines << item(ShiftBook::denominationName(line.deger), {}, count(line.adet, QStringLiteral("adet")),
                      money(Money::multiply(line.deger, line.adet)));
    lines << total(QStringLiteral("Sayılan"), money(shift.sayilan.value_or(0)));
    // The sign chooses the label: -200000 is a shortage of 20 TL, 200000 a surplus of 20 TL. Zero,
    // or a shift without a stored difference, is shown as plain Fark.
    const qint64 fark = shift.fark.value_or(0);
    lines << total(fark < 0   ? QStringLiteral("Kasa açığı")
                   : fark > 0 ? QStringLiteral("Kasa fazlası")
                              : QStringLiteral("Fark"),
                   money(fark));
    return lines;
}

Lines productLines(Database& db, const ShiftBook::Shift& shift)
{
    QSqlQuery query =
        ShiftQuery::run(db,
                        QStringLiteral("select %1, %2, %3, %4, %5 from %6 where %7 in (%8) order by %9")
                            .arg(q(RK::Urun), q(RK::Adet), q(RK::Fiyat), q(RK::KDV), q(RK::Tutar),
                                 q(RK::Table), q(RK::Rapor), salesOfShift(), q(RK::Kod)),
                        {shift.kod, ShiftBook::saleKind()}, readFailure);
    // The rows are gathered first because the list is summed three times below: by product, as a
    // whole and by VAT rate.
    QList<ProductLine> sold;
    while (query.next()) {
        ProductLine line;
        line.product = query.value(0).toString();
        line.quantity = query.value(1).toLongLong();
        line.unitPrice = query.value(2).toLongLong();
        line.vatRate = query.value(3).toInt();
        line.amount = query.value(4).toLongLong();
        sold << line;
    }
    query.finish();
    // A shift without products gets no section at all, not even the heading.
    if (sold.isEmpty())
        return {};
    Lines lines{heading(QStringLiteral("Satılan Ürünler"))};
    for (const ProductSums::ProductSum& sum : ProductSums::byProduct(sold))
        lines << item(sum.product, {}, count(sum.quantity, QStringLiteral("adet")), money(sum.amount));
    lines << total(QStringLiteral("Ürünler"), money(ProductSums::total(sold)));
    // In the label the first percent sign stays and %1 is replaced, so a rate of 20 reads "KDV
    // %20", the Turkish way of writing it. The amounts already include the VAT, so these lines are
    // no addition to the total above them.
    for (const ProductSums::RateSum& rate : ProductSums::vatByRate(sold))
        lines << item(QStringLiteral("KDV %%1").arg(rate.rate),
                      QStringLiteral("KDV dahil %1").arg(money(rate.amount)), {}, money(rate.vat));
    return lines;
}

Lines deletionLines(Database& db, const ShiftBook::Shift& shift)
{
    namespace G = Schema::Gunluk;
    // One pass over the journal sorts its entries into three lists. Each starts with its heading,
    // so a size of 1 means that nothing was found; the checks after the loop rely on this.
    Lines lines{heading(QStringLiteral("Vardiyada Silinenler"))};
    Lines approvals{heading(QStringLiteral("Vardiyada Yönetici Onayları"))};
    Lines changes{heading(QStringLiteral("Vardiyada Açık Hesap Değişiklikleri"))};
    // Zaman is stored as yyyy-MM-dd HH:mm:ss, so the shift's span compares as text.
    QSqlQuery query =
        ShiftQuery::run(db,
                        QStringLiteral("select %1, %2, %3, %4, %5, %6 from %7 where %1 >= ? and %1 <= ?"
                                       " order by %8")
                            .arg(q(G::Zaman), q(G::Tablo), q(G::Kayit), q(G::Ucret), q(G::Yetkili),
                                 q(G::Anahtar), q(G::Table), q(G::Kod)),
                        {ShiftQuery::stamp(shift.acilis), ShiftQuery::stamp(shift.kapanis)}, readFailure);
    // The values are read by position in the select: 3 is Ucret, 4 Yetkili and 5 Anahtar. A column
    // added in the middle would shift them.
    while (query.next()) {
        DeletionJournal::Entry entry;
        entry.zaman = query.value(0).toString();
        entry.tablo = query.value(1).toString();
        entry.kayit = query.value(2).toString();
        entry.yetkili = query.value(4).toString();
        if (entry.tablo == ManagerApproval::journalTable()) {
            QString described = ManagerApproval::describe(entry.zaman, entry.kayit);
            // The label already carries the time, so a description that begins with the same stamp
            // loses it. The label's mid(11) skips the date and the space: "2027-01-03 14:05:00"
            // becomes "14:05:00".
            if (described.startsWith(entry.zaman))
                described = described.mid(entry.zaman.size()).trimmed();
            approvals << item(entry.zaman.mid(11) + QStringLiteral(" Onay"), described);
            continue;
        }
        // A changed open account is no deletion.
        if (entry.tablo == AccountChangeTrace::journalTable()) {
            QString described =
                AccountChangeTrace::describe(entry.zaman, query.value(5), entry.yetkili, entry.kayit);
            if (described.startsWith(entry.zaman))
                described = described.mid(entry.zaman.size()).trimmed();
            changes << item(entry.zaman.mid(11) + QStringLiteral(" Değişiklik"), described);
            continue;
        }
        const bool account = entry.tablo == Schema::Hesap::Table || entry.tablo == Schema::Rapor::Table ||
                             entry.tablo == Schema::HesapKalem::Table;
        QString detail;
        if (account) {
            // Who and where, which the owner asks about first.
            const QJsonObject record = QJsonDocument::fromJson(entry.kayit.toUtf8()).object();
            QStringList parts;
            for (const QString& name : {Schema::Account::Kullanici, Schema::Account::Bilgisayar,
                                        Schema::Account::Basla, Schema::HesapKalem::Urun}) {
                const QString value = record.value(name).toVariant().toString();
                if (!value.isEmpty())
                    parts << value;
            }
            detail = parts.join(QStringLiteral(" · "));
        } else {
            detail = DeletionJournal::describe(entry);
            if (detail.startsWith(entry.zaman))
                detail = detail.mid(entry.zaman.size()).trimmed();
        }
        // A null fee leaves the amount empty, which differs from a stored fee of 0, printed as an
        // amount.
        lines << item(entry.zaman.mid(11) + QLatin1Char(' ') + entry.tablo, detail, {},
                      query.isNull(3) ? QString() : money(query.value(3).toLongLong()));
    }
    query.finish();
    // Checked before the other two lists are appended, since afterwards the size would no longer
    // tell whether anything was deleted.
    if (lines.size() == 1)
        lines << note(QStringLiteral("Vardiyada kayıt silinmedi."));
    if (approvals.size() > 1)
        lines << approvals;
    if (changes.size() > 1)
        lines << changes;
    return lines;
}

Lines openAccountLines(Database& db, const ShiftBook::Shift& shift, bool known, const QDateTime& now)
{
    Lines lines{heading(QStringLiteral("Kapanışta Açık Hesaplar"))};
    // Returns before the board is read: its present rows would not show what was open at the
    // close.
    if (!known) {
        lines << note(
            QStringLiteral("Vardiya %1 tarihinde kapandı; o anda açık olan hesaplar artık bilinmiyor.")
                .arg(ZReport::dateTimeText(shift.kapanis)));
        return lines;
    }
    // The board's rows and prices, as the metering reads them.
    Dataset ayarlar(db, Schema::Ayarlar::Table);
    ayarlar.open();
    // Without a settings row the rounding unit is 0.
    const double roundingUnit =
        ayarlar.isEmpty() ? 0 : double(ayarlar.field(Schema::Ayarlar::Yuvarla).asInteger());
    Dataset hesap(db, Schema::Hesap::Table);
    Board board;
    board.reload(hesap);
    qint64 sum = 0;
    // Only the first OpenCount rows are read. They are all priced at the same moment, now, so the
    // fees and their sum belong together.
    for (int i = 0; i < board.OpenCount; ++i) {
        const BoardRow& row = board.rows.at(size_t(i));
        const FeeResult fee = priceRow(row, roundingUnit, now);
        const QString detail = QStringLiteral("%1 · %2").arg(row.Bilgisayar, row.Basla);
        // An account that cannot be priced shows the reason in place of its amount. It adds
        // nothing to the sum, not even its products, but is still in the number of accounts on the
        // total line.
        if (!fee.ok) {
            lines << item(row.Kullanici, detail, {}, fee.reason);
            continue;
        }
        // The time fee is turned from a floating-point number into whole units before the products
        // are added, so the sum adds up exactly the amounts printed.
        const qint64 owes = Money::add(Money::fromDouble(fee.Fee), row.Products);
        sum = Money::add(sum, owes);
        lines << item(row.Kullanici, detail,
                      QStringLiteral("%1 sa %2 dk").arg(fee.ElapsedHours).arg(fee.ElapsedMinutes),
                      money(owes));
    }
    if (board.OpenCount == 0)
        lines << note(QStringLiteral("Açık hesap yoktu."));
    else
        lines << total(QStringLiteral("Açık hesaplar"), money(sum),
                       count(board.OpenCount, QStringLiteral("hesap")));
    return lines;
}

Lines ledgerLines(Database& db)
{
    // Asked first, so that the head is read only where there is a ledger. Its total covers all the
    // ledger's entries, not just this shift's.
    if (!Ledger::exists(db.connection()))
        return {};
    const Ledger::Head head = Ledger::head(db.connection());
    return {heading(QStringLiteral("Defter")), note(Ledger::headText(head)),
            item(QStringLiteral("Genel toplam"), QStringLiteral("defterin bütün kayıtları"), {},
                 money(head.toplam))};
}

} // namespace ZReportSections
