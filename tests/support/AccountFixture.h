#pragma once

#include "ManualClock.h"
#include "TempDatabase.h"
#include "base/Clock.h"
#include "board/AccountFlow.h"
#include "board/Board.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <memory>

// A fresh database with the Hesap and Rapor datasets open on it and a set clock. Checks read the
// file with SQL, not through the datasets.
struct AccountFixture
{
    TempDatabase temp;
    Database& db = temp.db();
    std::unique_ptr<Dataset> hesap;
    std::unique_ptr<Dataset> rapor;
    Board board;
    ManualClock clock{QDateTime(QDate(2024, 3, 15), QTime(14, 5, 0))};

    explicit AccountFixture(Schema::Engine engine = TestServer::currentEngine()) : temp(false, engine)
    {
        hesap = std::make_unique<Dataset>(db, QStringLiteral("Hesap"));
        hesap->open();
        rapor = std::make_unique<Dataset>(db, QStringLiteral("Rapor"));
        rapor->open();
        Clock::setInstance(&clock);
    }

    ~AccountFixture() { Clock::setInstance(nullptr); }

    // Runs a statement with bound values (to plant faults or read the truth); raises on error.
    QSqlQuery sql(const QString& statement, const QVariantList& values = {}) const
    {
        QSqlQuery query(db.connection());
        if (values.isEmpty()) {
            if (!query.exec(statement))
                throw KorvelantError(query.lastError().text());
            return query;
        }
        query.prepare(statement);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec())
            throw KorvelantError(query.lastError().text());
        return query;
    }

    QVariant scalar(const QString& statement, const QVariantList& values = {}) const
    {
        QSqlQuery query = sql(statement, values);
        return query.next() ? query.value(0) : QVariant();
    }

    qint64 count(const QString& table) const { return temp.count(table); }

    // Opens and stores an account through the same steps the open dialog takes; start moves the
    // clock to that time of day first.
    qint64 open(const QString& user, const QString& start = QString(), qint64 rate = 1500000)
    {
        if (!start.isEmpty())
            clock.set(QDateTime(clock.now().date(), QTime::fromString(start, QStringLiteral("HH:mm:ss"))));
        AccountFlow::AccountEntry entry;
        entry.Kullanici = user;
        entry.Bilgisayar = QStringLiteral("PC1");
        entry.Secim = QStringLiteral("Normal");
        entry.SecimUcret = rate;
        return AccountFlow::openAccount(*hesap, QStringLiteral("Ayşe"), clock.now(), entry);
    }

    void reloadBoard() { board.reload(*hesap); }
};
