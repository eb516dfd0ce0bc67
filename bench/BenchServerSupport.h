/*
 * Gives a benchmark one PostgreSQL server and the superuser's ways into it. The constructor
 * settles on an administrator's URI; the connections made here and the arguments for psql and
 * pgbench are derived from it with the wanted database's name put in. Benchmarks reach the object
 * through a static pointer, which has to be set before use and cleared before the object dies.
 * Statements run over short-lived Qt connections, one for each call.
 */
#pragma once

// The PostgreSQL server a benchmark measures on: a throwaway one started with the tests' script
// unless KORVELANT_BENCH_SERVER names a superuser's connection URI, and the superuser's statements.
#include "store/ServerAddress.h"
#include "store/ServerLimits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <stdexcept>

class BenchServer
{
public:
    explicit BenchServer(const QString& stateName)
        : m_state(QDir::temp().filePath(stateName))
    {
        m_admin = qEnvironmentVariable("KORVELANT_BENCH_SERVER");
        if (!m_admin.isEmpty())
            return;
        // The script is waited for, and only then is the URI read from the address file in the
        // state directory.
        const int rc = QProcess::execute(QStringLiteral(KORVELANT_PG_TEST_SERVER), {QStringLiteral("start"), m_state});
        QFile address(m_state + QStringLiteral("/address"));
        if (rc != 0 || !address.open(QIODevice::ReadOnly))
            throw std::runtime_error("the PostgreSQL server for the benchmark did not start");
        m_admin = QString::fromUtf8(address.readAll()).trimmed();
        m_started = true;
    }
    ~BenchServer()
    {
        // A server named by the environment is left running, with its databases.
        if (m_started)
            QProcess::execute(QStringLiteral(KORVELANT_PG_TEST_SERVER), {QStringLiteral("stop"), m_state});
    }
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    static BenchServer*& current()
    {
        // Returned by reference so that main can assign through it; the pointer owns nothing.
        static BenchServer* server = nullptr;
        return server;
    }

    QString addressOf(const QString& database) const
    {
        const ServerAddress admin = ServerAddress::parse(m_admin);
        QString uri = QStringLiteral("postgresql://%1@/%2?host=%3").arg(admin.user(), database, admin.host());
        if (!admin.port().isEmpty())
            uri += QStringLiteral("&port=") + admin.port();
        return uri;
    }

    // The arguments that take psql or pgbench to the database.
    QStringList toolArguments(const QString& database) const
    {
        const ServerAddress admin = ServerAddress::parse(m_admin);
        QStringList args{QStringLiteral("-h"), admin.host(), QStringLiteral("-U"), admin.user()};
        if (!admin.port().isEmpty())
            args << QStringLiteral("-p") << admin.port();
        return args << database;
    }

    void adminRun(const QStringList& statements, const QString& database = QStringLiteral("postgres")) const
    {
        {
            // The inner scope ends the query and the handle first, since Qt wants no user of a
            // connection left when removeDatabase drops its name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
            ServerAddress::parse(addressOf(database)).configure(db, setupLimits());
            if (!db.open())
                throw std::runtime_error(db.lastError().text().toStdString());
            QSqlQuery query(db);
            // Each statement is sent by itself with no transaction opened here, as CREATE
            // DATABASE, DROP DATABASE and VACUUM refuse to run inside one. The first failure ends
            // the list.
            for (const QString& sql : statements) {
                if (!query.exec(sql))
                    throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    }

    qint64 scalar(const QString& database, const QString& sql) const
    {
        // Stays -1 when the database cannot be opened, the statement fails or no row comes, so a
        // caller may ask about a database that does not exist.
        qint64 value = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-scalar"));
            ServerAddress::parse(addressOf(database)).configure(db, setupLimits());
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(sql) && query.next())
                    value = query.value(0).toLongLong();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-scalar"));
        return value;
    }

    // A new empty database of the program's tables.
    void recreate(const QString& database) const
    {
        // Run from the postgres database, since a session cannot drop the one it is connected to.
        adminRun({QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database),
                  QStringLiteral("CREATE DATABASE %1").arg(database)});
    }

private:
    // Filling a million rows takes longer than a counter may wait for one statement.
    static ServerLimits setupLimits()
    {
        ServerLimits limits;
        limits.answerSeconds = ServerLimits::MaximumSeconds;
        return limits;
    }

    QString m_state;
    QString m_admin;
    bool m_started = false;
};
