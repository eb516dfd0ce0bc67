#pragma once

#include "store/Database.h"
#include "store/DatabaseBuilder.h"
#include "store/Dataset.h"
#include "store/KorvelantError.h"
#include "store/Money.h"
#include "store/Schema.h"

#include <QDir>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// A new "Korvelant.mdb" in a temporary folder, made as the database tool makes it, and opened in the
// store. The folder and everything in it go when the fixture goes.
class TempDatabase
{
public:
    explicit TempDatabase(bool sample = false)
    {
        if (!m_dir.isValid())
            throw KorvelantError(QStringLiteral("no temporary folder"));
        DatabaseBuilder::create(path(), sample);
        m_db = std::make_unique<Database>(path());
    }

    QString folder() const { return m_dir.path(); }
    QString path() const { return QDir(m_dir.path()).filePath(Database::fileName()); }
    Database& db() { return *m_db; }

    // Closes the connection (for tests that open the file themselves) and opens it again.
    void closeConnection() { m_db.reset(); }
    void reopen() { m_db = std::make_unique<Database>(path()); }

    // Appends one record through a dataset of the store; values are stored values by column name
    // (qint64 ten-thousandths for money, yyyy-MM-dd for dates). Returns the row id.
    qint64 insert(const QString& table, const QVariantMap& values)
    {
        Dataset dataset(*m_db, table);
        dataset.open();
        dataset.append();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            dataset.field(it.key()).setValue(it.value());
        dataset.post();
        return lastRowId(table);
    }

    // Every row of the table as the file holds it, by row id, read with SQL and not through a dataset;
    // NULL is an invalid QVariant.
    QList<QVariantMap> rows(const QString& table) const
    {
        QSqlQuery query(m_db->connection());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select * from %1 order by rowid").arg(Schema::quotedName(table))))
            throw KorvelantError(query.lastError().text());
        QList<QVariantMap> result;
        while (query.next()) {
            QVariantMap row;
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), query.isNull(i) ? QVariant() : query.value(i));
            result << row;
        }
        return result;
    }

    int count(const QString& table) const { return rows(table).size(); }

    // Runs one statement with bound values, for setting up states the store cannot make.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(m_db->connection());
        if (!query.prepare(sql))
            throw KorvelantError(query.lastError().text());
        for (const QVariant& v : values)
            query.addBindValue(v);
        if (!query.exec())
            throw KorvelantError(query.lastError().text());
    }

private:
    qint64 lastRowId(const QString& table) const
    {
        QSqlQuery query(m_db->connection());
        query.exec(QStringLiteral("select max(rowid) from %1").arg(Schema::quotedName(table)));
        return query.next() ? query.value(0).toLongLong() : 0;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};
