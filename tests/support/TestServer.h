#pragma once

#include "base/KorvelantError.h"
#include "store/Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTest>

// The throwaway PostgreSQL server that ctest starts for the tests (scripts/pg-test-server.sh), and
// the two engines every store test runs on. A test that needs the server and cannot reach it
// fails with the reason; it never passes without it.
namespace TestServer {

// The server's superuser address, from the state folder the start script wrote.
inline QString adminAddress()
{
    const QString state = qEnvironmentVariable("KORVELANT_TEST_SERVER");
    if (state.isEmpty())
        throw KorvelantError(QStringLiteral("KORVELANT_TEST_SERVER is not set: run the tests through ctest, "
                                            "which starts the PostgreSQL test server"));
    QFile address(state + QStringLiteral("/address"));
    if (address.open(QIODevice::ReadOnly))
        return QString::fromUtf8(address.readAll()).trimmed();
    QFile failure(state + QStringLiteral("/failure"));
    const QString why = failure.open(QIODevice::ReadOnly) ? QString::fromUtf8(failure.readAll()).trimmed()
                                                          : QStringLiteral("it was not started");
    throw KorvelantError(QStringLiteral("the PostgreSQL test server is not running: %1").arg(why));
}

// The socket folder of the server: the host= of its address.
inline QString socketFolder()
{
    const QString address = adminAddress();
    return address.mid(address.indexOf(QStringLiteral("host=")) + 5);
}

// The address of another database on the same server.
inline QString addressOf(const QString& database, const QString& user = QStringLiteral("postgres"))
{
    return QStringLiteral("postgresql://%1@/%2?host=%3").arg(user, database, socketFolder());
}

// Runs statements as the superuser on the postgres database.
inline void admin(const QStringList& statements)
{
    static QAtomicInt counter;
    const QString name = QStringLiteral("test-admin-%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(socketFolder());
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open())
            throw KorvelantError(QStringLiteral("the PostgreSQL test server cannot be reached: %1")
                                     .arg(db.lastError().text()));
        QSqlQuery query(db);
        for (const QString& sql : statements) {
            if (!query.exec(sql))
                throw KorvelantError(QStringLiteral("%1: %2").arg(sql, query.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// A new empty database of its own on the server, dropped again when this goes.
class ScratchDatabase
{
public:
    ScratchDatabase()
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("korvelant_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(counter.fetchAndAddRelaxed(1) + 1);
        admin({QStringLiteral("CREATE DATABASE %1").arg(m_name)});
    }
    ~ScratchDatabase()
    {
        try {
            admin({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name)});
        } catch (const KorvelantError&) {
            // the server is gone with it
        }
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    QString name() const { return m_name; }
    QString address() const { return addressOf(m_name); }

private:
    QString m_name;
};

inline bool& engineRowsAdded()
{
    static bool added = false;
    return added;
}

// The engines as global data: each test function of a class that adds these rows in its
// initTestCase_data() runs once on a file and once on the server.
inline void addEngineRows()
{
    engineRowsAdded() = true;
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << int(Schema::Engine::SQLite);
    QTest::newRow("postgresql") << int(Schema::Engine::PostgreSQL);
}

// The engine of the running test: the file unless a global data row says the server.
inline Schema::Engine currentEngine()
{
    if (!engineRowsAdded())
        return Schema::Engine::SQLite;
    QFETCH_GLOBAL(int, engine);
    return Schema::Engine(engine);
}

} // namespace TestServer
