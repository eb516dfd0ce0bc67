#pragma once

#include "AccountFixture.h"
#include "takings/OperatorBook.h"
#include "takings/ShiftBook.h"
#include "takings/ShiftSaleHook.h"

#include <memory>

inline const QString managerPin = QStringLiteral("80417");
inline const QString cashierPin = QStringLiteral("936251");

// An account fixture with a manager and a cashier and this counter's drawer hooked to its writes.
struct ShiftFixture : AccountFixture
{
    OperatorBook operators{db, clock};
    ShiftBook book{db, QStringLiteral("Kasa1"), clock};
    qint64 manager = 0;
    qint64 cashier = 0;

    explicit ShiftFixture(bool withOperators = true)
    {
        db.addWriteHook(std::make_shared<ShiftSaleHook>(book));
        if (withOperators) {
            manager = operators.add(QStringLiteral("Ayşe Yılmaz"), OperatorBook::Role::Manager, QStringLiteral("AYSE"),
                                    managerPin);
            cashier = operators.add(QStringLiteral("Mehmet"), OperatorBook::Role::Cashier, {}, cashierPin);
        }
    }

    // Opens an account, closes it with this fee (whole lira) and settles it with received.
    qint64 settle(qint64 fee, qint64 received)
    {
        const qint64 kod = open(QStringLiteral("Müşteri"));
        AccountFlow::markClosing(*hesap, kod, fee, clock.now());
        hesap->field(QStringLiteral("Alinan")).setMoney(received);
        AccountFlow::recomputeRemaining(*hesap);
        AccountFlow::settleAccount(db, *hesap, *rapor, kod, fee);
        return kod;
    }

    // The key of the settled record the last settle wrote.
    qint64 lastSale() const { return scalar(QStringLiteral("select max(\"Kod\") from \"Rapor\"")).toLongLong(); }
};
