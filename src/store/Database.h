#pragma once

#include "Schema.h"
#include "ServerLimits.h"
#include "WriteHook.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

class QSqlQuery;
class ServerWatchdog;

// What a room above keeps of one connection between its transactions (what it read and wrote
// last), so it need not read it again. Given up with the connection; told when each transaction
// begins, so it can see whether another connection wrote since, and how each ended, so what it kept
// of a transaction rolled back is not taken for the database's.
class ConnectionMemo
{
public:
    virtual ~ConnectionMemo() = default;
    virtual void transactionBegun() = 0;
    virtual void transactionEnded(bool committed) = 0;
};

// The single connection to "Korvelant.mdb", or to a PostgreSQL server when given a connection URI
// (ServerAddress). Opening never creates the file, a table or the settings record: each failure
// raises a KorvelantError that names the full path (the server and database) and what is wrong,
// and writes nothing.
class Database
{
public:
    static QString fileName() { return QStringLiteral("Korvelant.mdb"); }
    // "Korvelant.mdb" in the working directory, as an absolute path.
    static QString defaultPath();

    // A file path, or a connection URI for a server, reached within limits.
    explicit Database(const QString& path = defaultPath(), const ServerLimits& limits = {});
    // A file the database tool has just made, empty, or a server's database it is about to fill:
    // opened for building, without the checks.
    struct NewFile
    {
    };
    Database(const QString& path, NewFile);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The file's absolute path; for a server the server and database ("sunucu:5432/korvelant"),
    // never a password. What every message names.
    QString path() const { return m_path; }
    Schema::Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == Schema::Engine::PostgreSQL; }
    // The one connection; its driver() gives the server's notifications.
    QSqlDatabase connection() const;

    // The channel of the server's notifications on which every write names its table, so the
    // other counters read it again.
    static QString changeChannel() { return QStringLiteral("korvelant"); }
    // On a server: tells the other counters that table was written. Inside a transaction the
    // notice waits for the commit and is sent once per table just before it, so a write rolled
    // back tells nobody; outside one it is sent at once. Nothing on a file.
    void announceChange(const QString& table);
    // On a server: whether the connection is up; a file always is.
    bool isConnected() const;
    // Opens a lost connection to the server again, through a new driver; false while it cannot be
    // reached, after at most the limit's wait for a connection. Prepared statements of the old
    // connection are gone: connectionGeneration() tells their owners.
    bool reconnect();
    const ServerLimits& serverLimits() const { return m_limits; }
    // On a server: the identity the database had when this counter opened it, read again after a
    // migration gives it one. A reconnect that finds another, or none, refuses every later write.
    void rememberIdentity();
    bool isReplaced() const { return m_replaced; }
    static QString replacedMessage(const QString& path);
    // On a server: whether a write's failure since the connection was last opened has told the
    // operator that the server was lost, so the watch need not say it again.
    bool lossTold() const { return m_lossTold; }
    int connectionGeneration() const { return m_generation; }

    // A statement kept prepared on the connection and found again by its text: prepared on first
    // use, and again on a reopened connection. nullptr, with the engine's error, when the engine
    // refuses it. The caller binds its values, executes it and finishes it before it is used again.
    QSqlQuery* keptStatement(const QString& sql, QSqlError& error);

    // The memo of this kind on this connection, made by Memo(Database&) on first use.
    template <class Memo>
    Memo& memo()
    {
        for (const auto& [type, kept] : m_memos) {
            if (*type == typeid(Memo))
                return static_cast<Memo&>(*kept);
        }
        m_memos.emplace_back(&typeid(Memo), std::make_unique<Memo>(*this));
        return static_cast<Memo&>(*m_memos.back().second);
    }

    // The schema version: PRAGMA user_version in the file, the one row of its own table on a server.
    int schemaVersion() const;
    void setSchemaVersion(int version);

    // Multi-step writes run inside one transaction. Nested begins are an error. When COMMIT fails
    // on a full disk or an input/output error, SQLite has already rolled the transaction back:
    // commit() then raises and leaves no transaction open. Rolling back a transaction the engine
    // has already ended is no error.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    // Inside a transaction: waits until no other counter is inside a transaction that took the
    // same lock, and holds it until this one ends. A count read after it stays true until commit.
    void lockUntilCommit(qint64 key);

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

    // Hooks that every database opened afterwards offers its datasets' writes to; the rooms above
    // the engine install theirs once, before the first database is opened.
    static void installWriteHook(std::shared_ptr<WriteHook> hook);
    // A hook on this database's writes alone, offered after the installed ones.
    void addWriteHook(std::shared_ptr<WriteHook> hook) { m_writeHooks.append(std::move(hook)); }
    // The first hook of this kind on this database alone, or nullptr.
    template <class Hook>
    Hook* writeHook() const
    {
        for (const std::shared_ptr<WriteHook>& hook : m_writeHooks) {
            if (auto* found = dynamic_cast<Hook*>(hook.get()))
                return found;
        }
        return nullptr;
    }
    // Takes the hooks that which picks off this connection alone, for a measure of what they cost.
    // Writes that pass no hook leave no trace the hook would have left (verify finds them).
    void removeWriteHooks(const std::function<bool(const WriteHook&)>& which)
    {
        m_writeHooks.removeIf([&](const std::shared_ptr<WriteHook>& hook) { return which(*hook); });
    }
    // Offers a write to the hooks concerned, inside the caller's transaction; returns how many took
    // it. A hook's error passes on to the caller, whose transaction then rolls back.
    int offerWrite(const WriteHook::Write& write);
    bool hooksWatch(const TableDef& table, WriteHook::Kind kind) const;

private:
    bool engineInTransaction() const;
    void openConnection();
    void openServer(bool checked);
    void closeConnection();

    void watchConnection();
    void sendNotices(const QStringList& tables);
    void tellMemosBegun();
    void tellMemos(bool committed);
    // The kept statements go only once their driver has gone, so nothing is sent for them.
    QHash<QString, std::shared_ptr<QSqlQuery>> takeKeptStatements();

    QString m_path;
    ServerLimits m_limits;
    std::unique_ptr<ServerWatchdog> m_watchdog; // on a server only
    Schema::Engine m_engine = Schema::Engine::SQLite;
    QString m_connectionName;
    QString m_address; // the server's URI while opening; not kept
    bool m_inTransaction = false;
    int m_generation = 0;
    QString m_refusal;
    QString m_identity;
    bool m_replaced = false;
    mutable bool m_lossTold = false;
    QStringList m_notices; // the tables written in the transaction under way
    QHash<QString, std::shared_ptr<QSqlQuery>> m_kept;
    std::vector<std::pair<const std::type_info*, std::unique_ptr<ConnectionMemo>>> m_memos;
    std::function<std::optional<QString>()> m_operatorSource;
    QList<std::shared_ptr<WriteHook>> m_writeHooks;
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
