#pragma once

#include "ShiftFixture.h"

#include "takings/ManagerApproval.h"

#include <optional>

// A day at one drawer, 15 March 2024, with a manager and two cashiers taking turns, for the summary
// per operator. Each cashier's settle for less, refund and deletion is approved by Ayşe; her own
// settle for less is traced as her own action. Zeynep's shift runs past midnight: one sale and one
// approval fall on the 16th. The journal names whoever is signed in by short name, as the program's
// does. Amounts of sales are their fees.
//   Ayşe (AYSE, Yönetici): sales 30, 20, 10 (computed 15: 5 TL discount, her own); an open account
//     deleted; approves a tool's "Kasiyer ekleme" at 08:50.
//   Mehmet (Mehmet): sales 40, 25 (computed 40: 15 TL discount), 35 deleted again; 5 TL refunded.
//   Zeynep (ZEYNEP): sale 60, 12,50 TL refunded, an open account deleted; on the 16th a sale of 18
//     and an approved change to an open account.
struct OperatorDay : ShiftFixture
{
    static qint64 tl(double lira) { return Money::fromDouble(lira); }
    static QDate day() { return QDate(2024, 3, 15); }

    qint64 zeynep = 0;
    std::optional<QString> signedIn; // the short name the journal writes

    OperatorDay()
    {
        zeynep = operators.add(QStringLiteral("Zeynep"), OperatorBook::Role::Cashier,
                               QStringLiteral("ZEYNEP"), cashierPin);
        db.setOperatorSource([this] { return signedIn; });
    }

    void at(int dayOffset, int hour, int minute)
    {
        clock.set(QDateTime(day().addDays(dayOffset), QTime(hour, minute)));
    }

    void approve(const QString& islem, std::optional<qint64> asker, std::optional<qint64> hesaplanan = {},
                 std::optional<qint64> ucret = {}, std::optional<qint64> tutar = {})
    {
        ManagerApproval::Action action;
        action.islem = islem;
        action.tablo = QStringLiteral("Rapor");
        action.neden = QStringLiteral("müşteri istedi");
        action.kasiyerKod = asker;
        action.kasiyer = asker ? operators.byKod(*asker)->kisaAd : QStringLiteral("korvelant-db");
        action.hesaplanan = hesaplanan;
        action.ucret = ucret;
        action.tutar = tutar;
        Transaction transaction(db);
        ManagerApproval::record(db, *operators.byKod(manager), action);
        transaction.commit();
    }

    void removeOpenAccount()
    {
        const qint64 kod = open(QStringLiteral("Giden"));
        if (!hesap->locate(QStringLiteral("Kod"), kod))
            throw KorvelantError(QStringLiteral("the account to delete is not in Hesap"));
        hesap->remove();
    }

    void removeSale(qint64 raporKod)
    {
        if (!rapor->locate(QStringLiteral("Kod"), raporKod))
            throw KorvelantError(QStringLiteral("the sale to delete is not in Rapor"));
        rapor->remove();
    }

    void shiftOf(qint64 kasiyer, const QString& shortName)
    {
        book.open(kasiyer, tl(100));
        signedIn = shortName;
    }

    void endShift(qint64 kasiyer)
    {
        book.close(kasiyer, {});
        signedIn.reset();
    }

    void run()
    {
        at(0, 8, 50);
        approve(QStringLiteral("Kasiyer ekleme"), std::nullopt);

        at(0, 9, 0);
        shiftOf(manager, QStringLiteral("AYSE"));
        at(0, 9, 10);
        settle(30, tl(50));
        at(0, 9, 20);
        settle(20, tl(20));
        at(0, 9, 30);
        settle(10, tl(10));
        approve(QStringLiteral("Eksik ücretle kapatma"), manager, tl(15), tl(10));
        at(0, 9, 40);
        removeOpenAccount();
        at(0, 11, 59);
        endShift(manager);

        at(0, 12, 0);
        shiftOf(cashier, QStringLiteral("Mehmet"));
        at(0, 12, 10);
        settle(40, tl(40));
        const qint64 first = lastSale();
        at(0, 12, 20);
        settle(25, tl(30));
        approve(QStringLiteral("Eksik ücretle kapatma"), cashier, tl(40), tl(25));
        at(0, 12, 30);
        book.refund(first, tl(5), QStringLiteral("bozuk bilgisayar"));
        approve(QStringLiteral("İade"), cashier, {}, {}, tl(5));
        at(0, 12, 40);
        settle(35, tl(35));
        at(0, 12, 50);
        removeSale(lastSale());
        approve(QStringLiteral("Satış silme"), cashier);
        at(0, 15, 59);
        endShift(cashier);

        at(0, 16, 0);
        shiftOf(zeynep, QStringLiteral("ZEYNEP"));
        at(0, 16, 10);
        settle(60, tl(100));
        at(0, 16, 20);
        book.refund(lastSale(), tl(12.5), QStringLiteral("erken kalktı"));
        approve(QStringLiteral("İade"), zeynep, {}, {}, tl(12.5));
        at(0, 16, 30);
        removeOpenAccount();
        approve(QStringLiteral("Açık hesap silme"), zeynep);
        at(1, 0, 10);
        settle(18, tl(20));
        at(1, 0, 15);
        approve(QStringLiteral("Açık hesabı değiştirme"), zeynep);
        at(1, 0, 30);
        endShift(zeynep);
    }
};
