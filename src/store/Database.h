#pragma once

#include <QSqlDatabase>
#include <QString>

// The single connection to "Korvelant.mdb". Opening never creates the file: each failure raises a
// KorvelantError that names the full path and what is wrong, and leaves the file as it was.
class Database
{
public:
    static QString fileName() { return QStringLiteral("Korvelant.mdb"); }
    // "Korvelant.mdb" in the working directory, as an absolute path.
    static QString defaultPath();

    explicit Database(const QString& path = defaultPath());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return m_path; }
    QSqlDatabase connection() const;

    // Multi-step writes run inside one transaction. Nested begins are an error.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

private:
    QString m_path;
    QString m_connectionName;
    bool m_inTransaction = false;
};

// Begins on construction; rolls back on destruction unless commit() was called.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};
