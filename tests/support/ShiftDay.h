#pragma once

#include "AccountFixture.h"
#include "base/Money.h"
#include "board/AccountLines.h"
#include "takings/OperatorBook.h"
#include "takings/ShiftBook.h"
#include "takings/ShiftSaleHook.h"

#include <memory>

// A day at one counter with two operators: Ayşe (manager) opens a shift with a float of 150 TL,
// settles an account handed change, one still owing, one with products, takes a pay-in and a
// pay-out, deletes an open account, leaves one open, and Mehmet closes the shift an hour after it
// opened with a count 2,75 TL short of the 237,25 TL expected.
struct ShiftDay : AccountFixture
{
    static QString managerPin() { return QStringLiteral("80417"); }
    static QString cashierPin() { return QStringLiteral("936251"); }
    static qint64 tl(double lira) { return Money::fromDouble(lira); }

    OperatorBook operators{db, clock};
    ShiftBook book{db, QStringLiteral("Kasa1"), clock};
    qint64 manager = 0;
    qint64 cashier = 0;
    qint64 shift = 0;

    explicit ShiftDay(Schema::Engine engine = TestServer::currentEngine()) : AccountFixture(engine)
    {
        db.addWriteHook(std::make_shared<ShiftSaleHook>(book));
        manager = operators.add(QStringLiteral("Ayşe Yılmaz"), OperatorBook::Role::Manager,
                                QStringLiteral("AYSE"), managerPin());
        cashier = operators.add(QStringLiteral("Mehmet"), OperatorBook::Role::Cashier, {}, cashierPin());
    }

    // Opens an account, closes it with this fee (whole lira), and settles it with received.
    qint64 settle(const QString& user, qint64 fee, qint64 received,
                  const QList<std::tuple<QString, qint64, qint64, int>>& products = {})
    {
        const qint64 kod = open(user, QString(), 15);
        for (const auto& [product, quantity, price, rate] : products)
            AccountLines::add(db, kod, product, quantity, price, rate);
        AccountFlow::markClosing(*hesap, kod, fee, clock.now());
        hesap->field(QStringLiteral("Alinan")).setMoney(received);
        AccountFlow::recomputeRemaining(*hesap);
        AccountFlow::settleAccount(db, *hesap, *rapor, kod, fee);
        return kod;
    }

    // The whole day; the clock ends at the close.
    void run()
    {
        shift = book.open(manager, tl(150)).kod;
        settle(QStringLiteral("Para Üstü"), 30, tl(50)); // 20 TL handed back: 30 TL stays
        settle(QStringLiteral("Borçlu"), 40, tl(25));    // 15 TL still owed
        // 10 TL of time, 3 teas at 7,50 (VAT 10 %) and a cola at 25 (VAT 20 %).
        settle(QStringLiteral("Ürünlü"), 10, tl(57.5),
               {{QStringLiteral("Çay"), 3, tl(7.5), 10}, {QStringLiteral("Kola"), 1, tl(25), 20}});
        book.payIn(tl(20), QStringLiteral("Bozuk para"));
        book.payOut(tl(45.25), QStringLiteral("Temizlik malzemesi"));
        const qint64 gone = open(QStringLiteral("Silinen Hesap"), QString(), 15);
        if (!hesap->locate(QStringLiteral("Kod"), gone))
            throw KorvelantError(QStringLiteral("the account to delete is not in Hesap"));
        hesap->remove();
        open(QStringLiteral("Oturan"), QStringLiteral("14:10:00"), 60);
        clock.set(QDateTime(clock.now().date(), QTime(15, 10, 0)));
        // 234,50 TL: one 200, one 20, one 10, four 1 TL coins and two 25 kuruş.
        book.close(cashier, {{2000000, 1}, {200000, 1}, {100000, 1}, {10000, 4}, {2500, 2}});
    }
};
