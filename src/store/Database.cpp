#include "Database.h"

#include "KorvelantError.h"
#include "Schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <sqlite3.h>

namespace {

QAtomicInt connectionCounter;

QString uniqueConnectionName()
{
    return QStringLiteral("korvelant-%1").arg(connectionCounter.fetchAndAddRelaxed(1) + 1);
}

bool hasWriteBits(const QFileInfo& info)
{
    // Write bits are looked at as well as access(): a file marked read-only stays read-only for an
    // administrator too.
    const QFile::Permissions p = info.permissions();
    return info.isWritable() && (p & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

void checkHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KorvelantError(
            QStringLiteral("Veritabanı dosyası okunamıyor: %1 (%2)").arg(path, file.errorString()));
    const QByteArray head = file.read(100);
    if (head.isEmpty())
        throw KorvelantError(
            QStringLiteral("Veritabanı dosyası boş, bir SQLite veritabanı değil: %1").arg(path));
    const QByteArray old = head.mid(4, 15);
    if (old == "Standard Jet DB" || old == "Standard ACE DB")
        throw KorvelantError(
            QStringLiteral("%1 eski biçimde bir Access (Jet) veritabanı; bu program o biçimi açamaz.")
                .arg(path));
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
        throw KorvelantError(QStringLiteral("%1 bir SQLite veritabanı değil.").arg(path));
}

void exec(QSqlQuery& query, const QString& sql, const QString& path)
{
    if (!query.exec(sql))
        throw KorvelantError(
            QStringLiteral("Veritabanı hatası (%1): %2").arg(path, query.lastError().text()));
}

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

} // namespace

QString Database::defaultPath()
{
    return QDir::current().absoluteFilePath(fileName());
}

Database::Database(const QString& path)
    : m_path(QFileInfo(path).absoluteFilePath()), m_connectionName(uniqueConnectionName())
{
    const QFileInfo info(m_path);
    if (!info.exists())
        throw KorvelantError(QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(m_path));
    if (!info.isFile())
        throw KorvelantError(QStringLiteral("Veritabanı bir dosya değil: %1").arg(m_path));
    checkHeader(m_path);
    if (!hasWriteBits(info))
        throw KorvelantError(QStringLiteral("Veritabanı dosyası salt okunur: %1").arg(m_path));
    const QFileInfo folder(info.absolutePath());
    if (!hasWriteBits(folder))
        throw KorvelantError(QStringLiteral("Veritabanının klasörü salt okunur: %1 (%2)")
                                 .arg(folder.absoluteFilePath(), m_path));

    try {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        // mode=rw: SQLite must never create the file.
        connection.setDatabaseName(QStringLiteral("file:") +
                                   QString::fromLatin1(QUrl::toPercentEncoding(m_path, "/")) +
                                   QStringLiteral("?mode=rw"));
        connection.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"));
        if (!connection.open())
            throw KorvelantError(
                QStringLiteral("Veritabanı açılamadı: %1 (%2)").arg(m_path, connection.lastError().text()));

        QSqlQuery query(connection);
        // Another program holding the write lock makes every later write fail; say so now. Any
        // other failure here is a file SQLite cannot read, such as one cut short.
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            const QSqlError error = query.lastError();
            const int primaryCode = error.nativeErrorCode().toInt() & 0xFF;
            if (primaryCode == SQLITE_BUSY || primaryCode == SQLITE_LOCKED)
                throw KorvelantError(QStringLiteral("Veritabanı kilitli: %1 (%2)").arg(m_path, error.text()));
            throw KorvelantError(QStringLiteral("Veritabanı okunamıyor: %1 (%2)").arg(m_path, error.text()));
        }
        exec(query, QStringLiteral("ROLLBACK"), m_path);

        checkTables(connection, m_path);

        exec(query, QStringLiteral("PRAGMA busy_timeout = 2000"), m_path);
        exec(query, QStringLiteral("PRAGMA foreign_keys = OFF"), m_path);
        exec(query, QStringLiteral("PRAGMA journal_mode = WAL"), m_path);
        exec(query, QStringLiteral("PRAGMA synchronous = FULL"), m_path);
    } catch (...) {
        {
            QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
            if (connection.isOpen())
                connection.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

Database::~Database()
{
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
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::begin()
{
    if (m_inTransaction)
        throw KorvelantError(QStringLiteral("Bir işlem zaten sürüyor: %1").arg(m_path));
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw KorvelantError(
            QStringLiteral("İşlem başlatılamadı: %1 (%2)").arg(m_path, query.lastError().text()));
    m_inTransaction = true;
}

void Database::commit()
{
    if (!m_inTransaction)
        throw KorvelantError(QStringLiteral("Onaylanacak bir işlem yok: %1").arg(m_path));
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("COMMIT")))
        throw KorvelantError(
            QStringLiteral("İşlem kaydedilemedi: %1 (%2)").arg(m_path, query.lastError().text()));
    m_inTransaction = false;
}

void Database::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("ROLLBACK")))
        throw KorvelantError(
            QStringLiteral("İşlem geri alınamadı: %1 (%2)").arg(m_path, query.lastError().text()));
}

Transaction::Transaction(Database& db) : m_db(db)
{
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

void Transaction::commit()
{
    m_db.commit();
    m_done = true;
}
