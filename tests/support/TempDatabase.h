#pragma once

#include "TableRows.h"
#include "TestServer.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/TableSql.h"
#include "upkeep/DatabaseBuilder.h"

#include <QDir>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// A new "Korvelant.mdb" in a temporary folder, or a new database on the test server when the test
// runs on that engine, made as the database tool makes it, and opened in the store. The folder,
// the server's database and everything in them go when the fixture goes.
class TempDatabase
{
public:
    explicit TempDatabase(bool sample = false, Schema::Engine engine = TestServer::currentEngine())
    {
        if (!m_dir.isValid())
            throw KorvelantError(QStringLiteral("no temporary folder"));
        if (engine == Schema::Engine::PostgreSQL)
            m_server = std::make_unique<TestServer::ScratchDatabase>();
        DatabaseBuilder::create(path(), sample);
        m_db = std::make_unique<Database>(path());
    }
    ~TempDatabase() { m_db.reset(); }

    bool isServer() const { return m_server != nullptr; }
    QString folder() const { return m_dir.path(); }
    // The file's path, or the server database's address: what Database opens.
    QString path() const
    {
        return m_server ? m_server->address() : QDir(m_dir.path()).filePath(Database::fileName());
    }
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
        return TableRows::read(m_db->connection(), table, TableSql::keyColumn(*m_db, definition(table)));
    }

    int count(const QString& table) const { return rows(table).size(); }

    // Runs one statement with bound values, for setting up states the store cannot make.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(m_db->connection());
        // A server prepares no statement such as SET; one without values runs as it is.
        if (values.isEmpty()) {
            if (!query.exec(sql))
                throw KorvelantError(query.lastError().text());
            return;
        }
        if (!query.prepare(sql))
            throw KorvelantError(query.lastError().text());
        for (const QVariant& v : values)
            query.addBindValue(v);
        if (!query.exec())
            throw KorvelantError(query.lastError().text());
    }

    // Every later write refused by the engine itself, or taken again.
    void setReadOnly(bool readOnly)
    {
        if (isServer())
            exec(readOnly ? QStringLiteral("SET default_transaction_read_only = on")
                          : QStringLiteral("SET default_transaction_read_only = off"));
        else
            exec(readOnly ? QStringLiteral("PRAGMA query_only = 1")
                          : QStringLiteral("PRAGMA query_only = 0"));
    }

    // A trigger named fault that refuses every write of one kind ("insert", "update", "delete") on
    // the table, and its removal.
    void plantFault(const QString& event, const QString& table)
    {
        if (isServer()) {
            exec(QStringLiteral("create or replace function fault() returns trigger language plpgsql as"
                                " $$ begin raise exception 'refused'; end $$"));
            exec(QStringLiteral("create trigger fault before %1 on %2 for each row execute function fault()")
                     .arg(event, Schema::quotedName(table)));
        } else {
            exec(QStringLiteral(
                     "create trigger fault before %1 on %2 begin select raise(abort, 'refused'); end")
                     .arg(event, Schema::quotedName(table)));
        }
    }
    void removeFault(const QString& table)
    {
        exec(isServer() ? QStringLiteral("drop trigger fault on %1").arg(Schema::quotedName(table))
                        : QStringLiteral("drop trigger fault"));
    }

private:
    static const TableDef& definition(const QString& table)
    {
        if (table.compare(Schema::journalTable().name, Qt::CaseInsensitive) == 0)
            return Schema::journalTable();
        return Schema::table(table);
    }

    qint64 lastRowId(const QString& table) const
    {
        QSqlQuery query(m_db->connection());
        const QString key = TableSql::keyColumn(*m_db, definition(table));
        if (key == QLatin1String("ctid"))
            return 0;
        query.exec(QStringLiteral("select max(%1) from %2").arg(key, Schema::quotedName(table)));
        return query.next() ? query.value(0).toLongLong() : 0;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TestServer::ScratchDatabase> m_server;
    std::unique_ptr<Database> m_db;
};
