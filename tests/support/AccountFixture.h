#pragma once

#include "board/AccountFlow.h"
#include "board/Board.h"
#include "board/Clock.h"
#include "store/Database.h"
#include "store/DatabaseBuilder.h"
#include "store/Dataset.h"
#include "store/KorvelantError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <memory>

// A fresh database with the Hesap and Rapor datasets open on it, a set clock, and a second
// connection that reads the file as it is on disk.
struct AccountFixture
{
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> hesap;
    std::unique_ptr<Dataset> rapor;
    Board board;
    ManualClock clock{QDateTime(QDate(2024, 3, 15), QTime(14, 5, 0))};
    QString checkName;

    AccountFixture()
    {
        path = dir.filePath(QStringLiteral("Korvelant.mdb"));
        DatabaseBuilder::create(path);
        db = std::make_unique<Database>(path);
        hesap = std::make_unique<Dataset>(*db, QStringLiteral("Hesap"));
        hesap->open();
        rapor = std::make_unique<Dataset>(*db, QStringLiteral("Rapor"));
        rapor->open();
        checkName = QUuid::createUuid().toString();
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), checkName);
        check.setDatabaseName(path);
        check.open();
        Clock::setInstance(&clock);
    }

    ~AccountFixture()
    {
        Clock::setInstance(nullptr);
        rapor.reset();
        hesap.reset();
        db.reset();
        QSqlDatabase::database(checkName).close();
        QSqlDatabase::removeDatabase(checkName);
    }

    // Runs a statement on the second connection (to plant faults or read the truth); raises on error.
    QSqlQuery sql(const QString& statement, const QVariantList& values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(checkName));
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

    qint64 count(const QString& table) const
    {
        return scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
    }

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
