#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>
#include <optional>

// The single connection to "Korvelant.mdb". Opening never creates the file: each failure raises a
// KorvelantError that names the full path and what is wrong, and leaves the file as it was.
class Database
{
public:
    static QString fileName() { return QStringLiteral("Korvelant.mdb"); }
    // "Korvelant.mdb" in the working directory, as an absolute path.
    static QString defaultPath();

    explicit Database(const QString& path = defaultPath());
    // A file the database tool has just made, empty: opened for building, without the checks.
    struct NewFile
    {
    };
    Database(const QString& path, NewFile);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return m_path; }
    QSqlDatabase connection() const;

    // Multi-step writes run inside one transaction. Nested begins are an error. When COMMIT fails
    // on a full disk or an input/output error, SQLite has already rolled the transaction back:
    // commit() then raises and leaves no transaction open. Rolling back a transaction the engine
    // has already ended is no error.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Raises, before anything is written, when the file the program opened is no longer the file at
    // its path (moved, deleted or replaced), or when the file was found damaged.
    void checkWritable() const;

    // Refuses every later write with the reason; kept until the program ends.
    void refuseWrites(const QString& reason);
    bool writesRefused() const { return !m_refusal.isEmpty(); }

    // The message for a failed write: the cause in plain words (a full disk, an input/output
    // error, a locked or damaged file), with SQLite's own text only when the cause is another.
    QString writeFailure(const QString& what, const QSqlError& error) const;
    // Who is in charge at this moment, as the journal of deletions records it. Without a source, or
    // when it has no answer, the journal reads the stored Yetkili of the settings record.
    void setOperatorSource(std::function<std::optional<QString>()> source)
    {
        m_operatorSource = std::move(source);
    }
    const std::function<std::optional<QString>()>& operatorSource() const { return m_operatorSource; }

private:
    bool engineInTransaction() const;
    void openConnection();
    void closeConnection();

    QString m_path;
    QString m_connectionName;
    bool m_inTransaction = false;
    QString m_refusal;
    std::function<std::optional<QString>()> m_operatorSource;
};

// Begins on construction; rolls back on destruction unless commit() was called. A commit that
// failed leaves nothing to roll back.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback(); // at once, raising when it fails

private:
    Database& m_db;
    bool m_done = false;
};
