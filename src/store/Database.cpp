/*
 * Runs the program's one SQL connection, to an SQLite file or a PostgreSQL server, and builds
 * transactions, change notices and failure messages on it. The constructors choose the engine from
 * the form of the path and register the connection in Qt under m_connectionName, by which
 * connection() finds it again. Writes belong between begin() and commit() or rollback(), and
 * m_inTransaction is the program's own record beside the engine's state. reconnect() puts a new
 * connection in place of a lost one and drops the kept statements and memos of the old.
 * Transaction ties begin and rollback to a scope.
 */
#include "Database.h"

#include "DatabaseIdentity.h"
#include "PostgresConnection.h"
#include "Schema.h"
#include "ServerAddress.h"
#include "ServerWatchdog.h"
#include "UniqueRefusal.h"
#include "base/KorvelantError.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <sqlite3.h>
#include <utility>

namespace {

QAtomicInt connectionCounter;

QString uniqueConnectionName()
{
    // fetchAndAddRelaxed returns the value before the addition, so the first name is korvelant-1.
    // Qt holds connections in a global table by name, and adding one under a name in use would
    // replace the earlier connection.
    return QStringLiteral("korvelant-%1").arg(connectionCounter.fetchAndAddRelaxed(1) + 1);
}

bool hasWriteBits(const QFileInfo& info)
{
    // Write bits are looked at as well as access(): a file marked read-only stays read-only for an
    // administrator too.
    const QFile::Permissions p = info.permissions();
    // One write bit of owner, group or others is enough here; isWritable() answers for the current
    // user.
    return info.isWritable() && (p & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

void checkHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KorvelantError(
            QStringLiteral("Veritabanı dosyası okunamıyor: %1 (%2)").arg(path, file.errorString()));
    // An SQLite header is 100 bytes long, but a shorter file is not refused for its length here:
    // only its opening bytes are compared, and a file cut short fails later at BEGIN IMMEDIATE or
    // a query.
    const QByteArray head = file.read(100);
    if (head.isEmpty())
        throw KorvelantError(
            QStringLiteral("Veritabanı dosyası boş, bir SQLite veritabanı değil: %1").arg(path));
    // The Access marks are 15 characters long and start at offset 4, after four other bytes.
    const QByteArray old = head.mid(4, 15);
    if (old == "Standard Jet DB" || old == "Standard ACE DB")
        throw KorvelantError(
            QStringLiteral("%1 eski biçimde bir Access (Jet) veritabanı; bu program o biçimi açamaz.")
                .arg(path));
    // The length 16 is given so that the closing NUL takes part in the comparison; without it
    // QByteArray would stop at the NUL and compare 15 bytes.
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
        throw KorvelantError(QStringLiteral("%1 bir SQLite veritabanı değil.").arg(path));
}

void exec(QSqlQuery& query, const QString& sql, const QString& path)
{
    if (!query.exec(sql))
        throw KorvelantError(
            QStringLiteral("Veritabanı hatası (%1): %2").arg(path, query.lastError().text()));
}

// Compares the file with Schema::tables() and throws at the first table or column not found. Extra
// tables and columns pass, and column types are not compared.
void checkTables(const QSqlDatabase& connection, const QString& path)
{
    QSqlQuery query(connection);
    for (const TableDef& table : Schema::tables()) {
        query.prepare(QStringLiteral("select name from pragma_table_info(?)"));
        query.addBindValue(table.name);
        if (!query.exec())
            throw KorvelantError(
                QStringLiteral("Veritabanı okunamıyor: %1 (%2)").arg(path, query.lastError().text()));
        QSet<QString> present;
        // SQLite column names ignore case, so both sides are lowered before they are compared.
        while (query.next())
            present.insert(query.value(0).toString().toLower());
        if (present.isEmpty())
            throw KorvelantError(QStringLiteral("%1 içinde '%2' tablosu yok.").arg(path, table.name));
        for (const ColumnDef& column : table.columns) {
            if (!present.contains(column.name.toLower()))
                throw KorvelantError(QStringLiteral("%1 içinde '%2' tablosunun '%3' sütunu yok.")
                                         .arg(path, table.name, column.name));
        }
    }
    exec(query, QStringLiteral("select count(*) from \"Ayarlar\""), path);
    if (!query.next() || query.value(0).toLongLong() == 0)
        throw KorvelantError(QStringLiteral("%1 içinde 'Ayarlar' tablosunda kayıt yok.").arg(path));
}

// Returns SQLite's own handle from the Qt driver, or nullptr for another driver. The type name is
// checked first because the variant's data is read through a raw cast.
sqlite3* handleOf(const QSqlDatabase& connection)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(handle.constData());
    return nullptr;
}

QList<std::shared_ptr<WriteHook>>& installedWriteHooks()
{
    // A static inside the function is built on first use, so a hook may be installed even while
    // other static objects are still being constructed.
    static QList<std::shared_ptr<WriteHook>> hooks;
    return hooks;
}

} // namespace

void Database::installWriteHook(std::shared_ptr<WriteHook> hook)
{
    installedWriteHooks().append(std::move(hook));
}

// Lets a caller learn whether a write of this kind would be taken by some hook; it applies the
// same watches() test as offerWrite() and calls no hook's written().
bool Database::hooksWatch(const TableDef& table, WriteHook::Kind kind) const
{
    for (const std::shared_ptr<WriteHook>& hook : m_writeHooks) {
        if (hook->watches(table, kind))
            return true;
    }
    return false;
}

int Database::offerWrite(const WriteHook::Write& write)
{
    int taken = 0;
    for (const std::shared_ptr<WriteHook>& hook : m_writeHooks) {
        if (hook->watches(write.table, write.kind)) {
            // Hooks run in list order, the installed ones first. An error thrown here ends the
            // loop, so later hooks do not see the write.
            hook->written(*this, write);
            ++taken;
        }
    }
    return taken;
}

QString Database::defaultPath()
{
    return QDir::current().absoluteFilePath(fileName());
}

Database::Database(const QString& path, const ServerLimits& limits)
    : m_limits(limits), m_connectionName(uniqueConnectionName()), m_writeHooks(installedWriteHooks())
{
    if (ServerAddress::isAddress(path)) {
        m_path = ServerAddress::withoutPassword(path);
        m_engine = Schema::Engine::PostgreSQL;
        m_address = path;
        openServer(true);
        return;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(m_path);
    if (!info.exists())
        throw KorvelantError(QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(m_path));
    if (!info.isFile())
        throw KorvelantError(QStringLiteral("Veritabanı bir dosya değil: %1").arg(m_path));
    checkHeader(m_path);
    if (!hasWriteBits(info))
        throw KorvelantError(QStringLiteral("Veritabanı dosyası salt okunur: %1").arg(m_path));
    // SQLite creates its journal, WAL and shared-memory files beside the database, so a writable
    // file in a read-only folder is not enough.
    const QFileInfo folder(info.absolutePath());
    if (!hasWriteBits(folder))
        throw KorvelantError(QStringLiteral("Veritabanının klasörü salt okunur: %1 (%2)")
                                 .arg(folder.absoluteFilePath(), m_path));

    try {
        openConnection();
        QSqlDatabase connection = this->connection();
        QSqlQuery query(connection);
        // Another program holding the write lock makes every later write fail; say so now. Any
        // other failure here is a file SQLite cannot read, such as one cut short.
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            const QSqlError error = query.lastError();
            // The low byte of an extended SQLite code is the primary one: 517
            // (SQLITE_BUSY_SNAPSHOT) & 0xFF is 5, SQLITE_BUSY.
            const int primaryCode = error.nativeErrorCode().toInt() & 0xFF;
            if (primaryCode == SQLITE_BUSY || primaryCode == SQLITE_LOCKED)
                throw KorvelantError(QStringLiteral("Veritabanı kilitli: %1 (%2)").arg(m_path, error.text()));
            throw KorvelantError(QStringLiteral("Veritabanı okunamıyor: %1 (%2)").arg(m_path, error.text()));
        }
        exec(query, QStringLiteral("ROLLBACK"), m_path);

        checkTables(connection, m_path);

        // Until here the timeout is 0, from openConnection(), so a lock shows at once during
        // opening. From now on a statement waits up to 2000 ms for one.
        exec(query, QStringLiteral("PRAGMA busy_timeout = 2000"), m_path);
        exec(query, QStringLiteral("PRAGMA foreign_keys = OFF"), m_path);
        // WAL mode is recorded in the file itself, so this comes after checkTables(): a file
        // refused there keeps its journal mode.
        exec(query, QStringLiteral("PRAGMA journal_mode = WAL"), m_path);
        exec(query, QStringLiteral("PRAGMA synchronous = FULL"), m_path);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the registered
        // connection has to be removed here.
        closeConnection();
        throw;
    }
}

Database::Database(const QString& path, NewFile)
    : m_connectionName(uniqueConnectionName()), m_writeHooks(installedWriteHooks())
{
    if (ServerAddress::isAddress(path)) {
        m_path = ServerAddress::withoutPassword(path);
        m_engine = Schema::Engine::PostgreSQL;
        m_address = path;
        openServer(false);
        return;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    try {
        // openConnection() does not create files, so the empty file must already be there. SQLite
        // accepts a file of zero bytes as a new database, which checkHeader() would refuse.
        openConnection();
        QSqlQuery query(connection());
        exec(query, QStringLiteral("PRAGMA journal_mode = WAL"), m_path);
        exec(query, QStringLiteral("PRAGMA synchronous = FULL"), m_path);
    } catch (...) {
        closeConnection();
        throw;
    }
}

void Database::openServer(bool checked)
{
    // If parse() throws, nothing has been registered yet, which is why it may stand outside the
    // try block.
    const ServerAddress address = ServerAddress::parse(m_address);
    // The URI may hold a password, so the member is emptied as soon as it has been parsed;
    // reconnect() takes its settings from the Qt connection instead.
    m_address.clear();
    m_path = address.location();
    try {
        PostgresConnection::open(m_connectionName, address, m_limits);
        // A little past the server's own statement timeout, so a server that still runs ends the
        // statement itself with its own error.
        m_watchdog = std::make_unique<ServerWatchdog>(m_limits.answerSeconds * 1000 + 1000);
        watchConnection();
        // An unchecked opening leaves m_identity empty, and reconnect() compares nothing until
        // rememberIdentity() has been called.
        if (checked) {
            PostgresConnection::checkTables(connection(), m_path);
            rememberIdentity();
        }
    } catch (...) {
        closeConnection();
        throw;
    }
}

void Database::openConnection()
{
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // mode=rw: SQLite must never create the file.
    connection.setDatabaseName(QStringLiteral("file:") +
                               QString::fromLatin1(QUrl::toPercentEncoding(m_path, "/")) +
                               QStringLiteral("?mode=rw"));
    connection.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"));
    if (!connection.open())
        throw KorvelantError(
            QStringLiteral("Veritabanı açılamadı: %1 (%2)").arg(m_path, connection.lastError().text()));
}

// Hands the watchdog the handle of the present connection. It has to be called after each
// successful opening, because a new driver has a new handle.
void Database::watchConnection()
{
    if (m_watchdog)
        m_watchdog->watch(PostgresConnection::handle(connection()));
}

// Empties m_kept and passes the statements to the caller, who must hold the result until
// removeDatabase() has run. Dropping it sooner would destroy the statements while their driver
// still exists.
QHash<QString, std::shared_ptr<QSqlQuery>> Database::takeKeptStatements()
{
    // What was kept of the connection goes with its statements.
    m_memos.clear();
    return std::exchange(m_kept, {});
}

void Database::tellMemosBegun()
{
    for (const auto& memo : m_memos)
        memo.second->transactionBegun();
}

void Database::tellMemos(bool committed)
{
    for (const auto& memo : m_memos)
        memo.second->transactionEnded(committed);
}

void Database::closeConnection()
{
    // The watchdog lets go of the handle before close() frees it.
    if (m_watchdog)
        m_watchdog->watch(nullptr);
    const auto kept = takeKeptStatements();
    {
        QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
        if (connection.isOpen())
            connection.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Does the work of closeConnection() and also rolls back a transaction still open. The memos are
// already gone by then, so none is told of that rollback.
Database::~Database()
{
    if (m_watchdog)
        m_watchdog->watch(nullptr);
    const auto kept = takeKeptStatements();
    {
        QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
        if (connection.isOpen()) {
            if (m_inTransaction)
                connection.rollback();
            connection.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const
{
    // The false argument stops Qt from opening a closed connection merely because it was looked
    // up.
    return QSqlDatabase::database(m_connectionName, false);
}

// Asks the engine rather than m_inTransaction, since an engine can end a transaction by itself
// after an error. commit() and rollback() use the answer to bring the two back into step.
bool Database::engineInTransaction() const
{
    // A lost connection holds no transaction: the server rolls back what it had when it notices.
    if (isServer())
        return isConnected() && PostgresConnection::state(connection()) != PostgresConnection::State::Idle;
    sqlite3* handle = handleOf(connection());
    // Autocommit is off, 0, exactly while a transaction is open. Without a handle the answer is
    // true, so rollback() still sends its ROLLBACK.
    return handle == nullptr || sqlite3_get_autocommit(handle) == 0;
}

// begin() and commit() both call this, so a file moved during a transaction is noticed before
// COMMIT. On a server only the refusal counts, because handleOf() gives nullptr there.
void Database::checkWritable() const
{
    if (!m_refusal.isEmpty())
        throw KorvelantError(m_refusal);
    sqlite3* handle = handleOf(connection());
    if (!handle)
        return;
    int moved = 0;
    // If the control call does not return SQLITE_OK, the file is taken as not moved and writing
    // goes on.
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0)
        throw KorvelantError(
            QStringLiteral(
                "Veritabanı dosyası %1 program açıldıktan sonra taşındı, silindi ya da başka bir "
                "dosyayla değiştirildi. Değişiklik hiçbir yere yazılmadı. Programı kapatıp yeniden "
                "başlatın.")
                .arg(m_path));
}

void Database::refuseWrites(const QString& reason)
{
    // The first reason stays; later calls do not replace it. An empty reason would refuse nothing,
    // since emptiness stands for "writes allowed".
    if (m_refusal.isEmpty())
        m_refusal = reason;
}

QString Database::writeFailure(const QString& what, const QSqlError& error) const
{
    if (isServer()) {
        // A connection cut by the watchdog is also no longer connected, so this test comes before
        // the general one; otherwise the message naming the seconds waited would not appear.
        if (m_watchdog && m_watchdog->cutConnection()) {
            m_lossTold = true;
            return QStringLiteral("%1: veritabanı sunucusu %2 saniyedir yanıt vermiyor (%3); değişiklik "
                                  "kaydedilmedi. Bağlantı yeniden kuruluyor; program çalışmaya devam ediyor.")
                .arg(what)
                .arg(m_limits.answerSeconds)
                .arg(m_path);
        }
        // A lost connection fails every statement, whatever text the driver gives it.
        if (!isConnected()) {
            m_lossTold = true;
            return PostgresConnection::lostMessage(what, m_path);
        }
        if (const QString refused = UniqueRefusal::message(error); !refused.isEmpty())
            return refused;
        return PostgresConnection::failure(what, m_path, error);
    }
    if (const QString refused = UniqueRefusal::message(error); !refused.isEmpty())
        return refused;
    // Extended codes fall to their primary one: 778 (SQLITE_IOERR_WRITE) & 0xFF is 10,
    // SQLITE_IOERR. A code that is not a number converts to 0 and reaches the default.
    switch (error.nativeErrorCode().toInt() & 0xFF) {
    case SQLITE_FULL:
        return QStringLiteral("%1: disk dolu. %2 dosyasının bulunduğu diskte yer kalmadı; değişiklik "
                              "kaydedilmedi. Diskte yer açıp yeniden deneyin.")
            .arg(what, m_path);
    case SQLITE_IOERR:
        return QStringLiteral("%1: diske yazılamadı (giriş/çıkış hatası). %2 dosyasına değişiklik "
                              "kaydedilmedi. Diski denetleyip yeniden deneyin.")
            .arg(what, m_path);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("%1: veritabanı başka bir program tarafından kilitli (%2); değişiklik "
                              "kaydedilmedi. Biraz sonra yeniden deneyin.")
            .arg(what, m_path);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("%1: veritabanı dosyası hasarlı (%2); değişiklik kaydedilmedi.")
            .arg(what, m_path);
    default:
        return QStringLiteral("%1 (%2): %3").arg(what, m_path, error.text());
    }
}

void Database::begin()
{
    if (m_inTransaction)
        throw KorvelantError(QStringLiteral("Bir işlem zaten sürüyor: %1").arg(m_path));
    checkWritable();
    QSqlQuery query(connection());
    // IMMEDIATE takes SQLite's write lock now, so a lock held elsewhere shows here and not at a
    // statement halfway through the transaction.
    if (!query.exec(isServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        throw KorvelantError(writeFailure(QStringLiteral("İşlem başlatılamadı"), query.lastError()));
    // Set only after BEGIN has succeeded, so a failed begin() leaves nothing to roll back. The
    // memos are told last and can already read inside the transaction.
    m_inTransaction = true;
    m_notices.clear();
    tellMemosBegun();
}

QSqlQuery* Database::keptStatement(const QString& sql, QSqlError& error)
{
    // operator[] adds an empty slot for new text, so a failed prepare must remove it again. The
    // returned pointer stays valid until takeKeptStatements() gives the statements up, on
    // reconnecting or closing.
    std::shared_ptr<QSqlQuery>& slot = m_kept[sql];
    if (!slot) {
        auto query = std::make_shared<QSqlQuery>(connection());
        query->setForwardOnly(true);
        if (!query->prepare(sql)) {
            error = query->lastError();
            m_kept.remove(sql);
            return nullptr;
        }
        slot = std::move(query);
    }
    return slot.get();
}

void Database::announceChange(const QString& table)
{
    if (!isServer())
        return;
    if (m_inTransaction) {
        // A table written many times in one transaction is listed once, in the order of first
        // writing.
        if (!m_notices.contains(table))
            m_notices.append(table);
        return;
    }
    sendNotices({table});
}

// Needs at least one table, since an empty list would give a bare "select". commit() checks for
// that, and announceChange() passes exactly one.
void Database::sendNotices(const QStringList& tables)
{
    // One statement for all the tables of a transaction, kept for each number of tables.
    QStringList calls;
    for (qsizetype i = 0; i < tables.size(); ++i)
        calls << QStringLiteral("pg_notify(?, ?)");
    QSqlError error;
    // Two tables give "select pg_notify(?, ?), pg_notify(?, ?)". The loop below then binds four
    // values in order: channel, first table, channel, second table.
    QSqlQuery* query = keptStatement(QStringLiteral("select ") + calls.join(QStringLiteral(", ")), error);
    if (query) {
        for (const QString& table : tables) {
            query->addBindValue(changeChannel());
            query->addBindValue(table);
        }
        if (query->exec()) {
            // Releases the result so that the kept statement can be bound and executed again.
            query->finish();
            return;
        }
        error = query->lastError();
    }
    throw KorvelantError(writeFailure(tables.join(QStringLiteral(", ")), error));
}

bool Database::isConnected() const
{
    return !isServer() || PostgresConnection::isAlive(connection());
}

bool Database::reconnect()
{
    if (!isServer())
        return true;
    // A new driver under a new name: the statements prepared on the old one lose their driver
    // with it, so letting them go later sends nothing to the new connection.
    m_watchdog->watch(nullptr);
    const auto kept = takeKeptStatements();
    m_notices.clear();
    const QString name = uniqueConnectionName();
    {
        QSqlDatabase old = connection();
        // The clone copies the connection settings, including the login, from the old connection,
        // so the URI is not needed again.
        QSqlDatabase::cloneDatabase(old, name);
        old.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    // The new name is taken before open() is tried. If that fails, the next call clones this
    // closed connection, and the generation has still moved on because the old statements are
    // gone.
    m_connectionName = name;
    ++m_generation;
    m_inTransaction = false;
    if (!connection().open())
        return false;
    watchConnection();
    m_lossTold = false;
    // Once a replacement has been found it is not looked for again; the refusal it caused stays.
    if (!m_identity.isEmpty() && !m_replaced) {
        QString found;
        try {
            found = DatabaseIdentity::read(*this);
        } catch (const KorvelantError&) {
            return false; // lost again before it could be told apart; the next attempt looks again
        }
        // Dropped and made again, or another database under the same name: what this counter
        // holds belongs to the old one.
        if (found != m_identity) {
            // The connection stays open and reconnect() still returns true, but checkWritable()
            // now makes begin() throw.
            m_replaced = true;
            refuseWrites(replacedMessage(m_path));
        }
    }
    return true;
}

void Database::rememberIdentity()
{
    if (isServer())
        m_identity = DatabaseIdentity::read(*this);
}

QString Database::replacedMessage(const QString& path)
{
    return QStringLiteral("Sunucudaki veritabanı (%1) bağlantı koptuğu sırada silinip yeniden oluşturulmuş ya "
                          "da başka bir veritabanıyla değiştirilmiş; bu program onun üzerine yazmaz. "
                          "Değişiklikler kaydedilmeyecek. Programı kapatıp veritabanını denetleyin.")
        .arg(path);
}

void Database::lockUntilCommit(qint64 key)
{
    if (!m_inTransaction)
        throw KorvelantError(QStringLiteral("Kilit yalnızca bir işlemin içinde alınır: %1").arg(m_path));
    // A file is written by one program at a time, and BEGIN IMMEDIATE already holds its write lock.
    if (!isServer())
        return;
    QSqlError error;
    // PostgreSQL frees this lock itself when the transaction commits or rolls back, so there is no
    // call to unlock. Only transactions that use the same key wait for each other.
    QSqlQuery* query = keptStatement(QStringLiteral("select pg_advisory_xact_lock(?)"), error);
    if (query) {
        query->addBindValue(key);
        if (query->exec()) {
            query->finish();
            return;
        }
        error = query->lastError();
    }
    throw KorvelantError(writeFailure(QStringLiteral("Kilit alınamadı"), error));
}

void Database::commit()
{
    if (!m_inTransaction)
        throw KorvelantError(QStringLiteral("Onaylanacak bir işlem yok: %1").arg(m_path));
    // A failure before COMMIT rolls back here and is thrown on. The flag is then false, so the
    // later rollback() from Transaction's destructor returns at once.
    try {
        checkWritable();
        // A server ends a transaction in which a statement failed with a rollback, even when told
        // to commit; that must not pass for a commit.
        if (isServer() && PostgresConnection::state(connection()) == PostgresConnection::State::Failed)
            throw KorvelantError(
                QStringLiteral("İşlem kaydedilemedi (%1): işlemdeki bir komut başarısız oldu; "
                               "değişiklik kaydedilmedi.")
                    .arg(m_path));
        // The other counters hear of the tables written just before the commit makes them so;
        // the server delivers the notices with the commit, and never for a rollback.
        if (!m_notices.isEmpty())
            sendNotices(std::exchange(m_notices, {}));
    } catch (...) {
        rollback();
        throw;
    }
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("COMMIT"))) {
        const QSqlError error = query.lastError();
        // On a full disk or an input/output error SQLite has rolled everything back by itself.
        if (!engineInTransaction())
            m_inTransaction = false;
        tellMemos(false);
        throw KorvelantError(writeFailure(QStringLiteral("İşlem kaydedilemedi"), error));
    }
    m_inTransaction = false;
    tellMemos(true);
}

void Database::rollback()
{
    if (!m_inTransaction)
        return;
    // The flag is cleared and the memos told before the engine is asked, so the program's state is
    // settled even when ROLLBACK fails.
    m_inTransaction = false;
    m_notices.clear();
    tellMemos(false);
    if (!engineInTransaction())
        return; // the engine ended it already, after a failed statement or commit
    QSqlQuery query(connection());
    // A failed ROLLBACK counts as an error only if the engine still has a transaction open
    // afterwards.
    if (!query.exec(QStringLiteral("ROLLBACK")) && engineInTransaction())
        throw KorvelantError(writeFailure(QStringLiteral("İşlem geri alınamadı"), query.lastError()));
}

int Database::schemaVersion() const
{
    QSqlQuery query(connection());
    // On a server the table and its column share one name. max() over an empty table gives one row
    // holding null, which toInt() turns into 0, the value user_version has in a new file.
    const QString sql =
        isServer() ? QStringLiteral("select max(%1) from %1").arg(Schema::quotedName(Schema::VersionTable))
                   : QStringLiteral("PRAGMA user_version");
    if (!query.exec(sql) || !query.next())
        throw KorvelantError(writeFailure(QStringLiteral("Şema sürümü okunamadı"), query.lastError()));
    return query.value(0).toInt();
}

void Database::setSchemaVersion(int version)
{
    QSqlQuery query(connection());
    bool ok = false;
    if (isServer()) {
        // Delete and insert together leave exactly one row; they take effect as one step only
        // inside a transaction the caller has open.
        ok = query.exec(QStringLiteral("delete from %1").arg(Schema::quotedName(Schema::VersionTable)));
        if (ok) {
            ok = query.prepare(QStringLiteral("insert into %1 (%1) values (?)")
                                   .arg(Schema::quotedName(Schema::VersionTable)));
            query.addBindValue(version);
            // After a failed prepare the && skips exec(), so lastError() below still reports the
            // prepare's error.
            ok = ok && query.exec();
        }
    } else {
        // A pragma takes no bound value; the number is ours, never outside input.
        ok = query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    }
    if (!ok)
        throw KorvelantError(writeFailure(QStringLiteral("Şema sürümü yazılamadı"), query.lastError()));
}

Transaction::Transaction(Database& db) : m_db(db)
{
    // If begin() throws, the destructor does not run, so a transaction already open on m_db is not
    // rolled back by this failed attempt.
    m_db.begin();
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_db.rollback();
        } catch (const KorvelantError&) {
            // A destructor must not throw; the failed statement already raised its own error.
        }
    }
}

void Transaction::rollback()
{
    // Set first, so that when the rollback raises, the destructor does not try it a second time.
    m_done = true;
    m_db.rollback();
}

void Transaction::commit()
{
    m_db.commit();
    // Reached only when the commit succeeded. After a failure the destructor calls
    // Database::rollback(), which does nothing if the transaction has already ended.
    m_done = true;
}
