/*
 * Creates the program's database, either in place on a PostgreSQL server or as a new SQLite file,
 * and checks an existing one against Schema. On the way in, create leads to build, which makes the
 * tables, the first rows and the ledger chain in one transaction; for a file, fillNewFile runs
 * that on a temporary file and gives it its real name at the end. On the way back, check reads
 * what the database declares and compares it column by column, handing a server address to
 * checkServer. Building raises KorvelantError, while checking gathers problems to return and notes
 * about what the program upgrades by itself.
 */
#include "DatabaseBuilder.h"

#include "ProductTables.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/DatabaseFiles.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/DatabaseIdentity.h"
#include "takings/DeletionJournal.h"
#include "takings/Ledger.h"
#include "takings/ShiftTables.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// Qt keeps connections in a table by name, and adding a name twice replaces the first. The counter
// gives each ScopedConnection a name of its own: korvelant-builder-1, then korvelant-builder-2,
// also when threads create them together.
QAtomicInt builderCounter;

// A connection of its own, removed when it goes out of scope.
class ScopedConnection
{
public:
    // Does not throw when the open fails: the cause is kept in m_error, so that check can return
    // it as a problem. The options must be set before open, as they have no effect on a connection
    // already open.
    ScopedConnection(const QString& databaseName, const QString& options)
        : m_name(QStringLiteral("korvelant-builder-%1").arg(builderCounter.fetchAndAddRelaxed(1) + 1))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(databaseName);
        db.setConnectOptions(options);
        m_opened = db.open();
        if (!m_opened)
            m_error = db.lastError().text();
    }
    ~ScopedConnection()
    {
        {
            // The handle lives in a block of its own because removeDatabase needs every
            // QSqlDatabase and QSqlQuery of the connection gone first; otherwise Qt warns that the
            // connection is still in use. The false keeps the lookup from opening a connection
            // that had failed to open.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would carry the same name, and the first of the two destroyed would remove the
    // connection from under the other.
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    bool opened() const { return m_opened; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_opened = false;
    QString m_error;
};

// Characters such as ?, # and % would end or change a file URI, so all but the slashes is encoded:
// "/a/b?.mdb" with mode ro becomes "file:/a/b%3F.mdb?mode=ro". SQLite reads it as a URI only with
// QSQLITE_OPEN_URI set. Neither ro nor rw creates a file that is not there.
QString uri(const QString& path, const char* mode)
{
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) +
           QStringLiteral("?mode=") + QLatin1String(mode);
}

// Raises on the first failing statement, which takes build past its commit, so that a half-made
// set of tables is not committed.
void run(QSqlQuery& query, const QString& sql, const QString& path)
{
    if (!query.exec(sql))
        throw KorvelantError(
            QStringLiteral("Veritabanı oluşturulamadı: %1 (%2)").arg(path, query.lastError().text()));
}

// The column names come from Schema rather than straight from the caller, and the values are
// bound, never written into the SQL, so quotes in them need no escaping.
void insertRow(const QSqlDatabase& db, const QString& table, const QList<QPair<QString, QVariant>>& values,
               const QString& path)
{
    QStringList names;
    QStringList marks;
    for (const auto& [name, value] : values) {
        names << Schema::quotedName(Schema::table(table).column(name).name);
        marks << QStringLiteral("?");
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(Schema::quotedName(table), names.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", "))));
    // The marks are filled by position, so this loop must walk the values in the same order as the
    // one that collected the names.
    for (const auto& pair : values)
        query.addBindValue(pair.second);
    if (!query.exec())
        throw KorvelantError(
            QStringLiteral("Veritabanı oluşturulamadı: %1 (%2)").arg(path, query.lastError().text()));
}

// The side files must go with the database: SQLite could otherwise take a -wal or -journal left by
// an earlier run as belonging to a new file of the same name. A file that is not there makes
// remove return false, which is ignored.
void removeWithCompanions(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void insertDefaults(Database& database, bool sample)
{
    namespace A = Schema::Ayarlar;
    namespace B = Schema::Bilgisayar;
    namespace U = Schema::Ucretler;
    const QSqlDatabase db = database.connection();
    const QString path = database.path();
    // Written with or without the samples, and exactly once: checkSettingsRecord reports a problem
    // both for no row and for more than one.
    insertRow(db, A::Table,
              {{A::Unvan, QStringLiteral("Internet Kafe")},
               {A::Yetkili, QStringLiteral("Yönetici")},
               {A::Yuvarla, Money::fromWhole(1)},
               {A::Renk, qint64(0)},
               {A::Ses, qint64(1)},
               {A::Adet, qint64(10)}},
              path);
    if (sample) {
        for (int i = 1; i <= 5; ++i) {
            // The number is padded with zeros to two digits, so i = 1 gives PC01 and i = 5 gives
            // PC05.
            insertRow(db, B::Table,
                      {{B::Bilgisayar, QStringLiteral("PC%1").arg(i, 2, 10, QLatin1Char('0'))},
                       {B::Cpu, QStringLiteral("2,4 GHz")},
                       {B::Hdd, QStringLiteral("80 GB")},
                       {B::Monitor, QStringLiteral("17\"")},
                       {B::Cdrom, QStringLiteral("52x")},
                       {B::Ram, QStringLiteral("512 MB")},
                       {B::Net, QStringLiteral("100 Mbit")}},
                      path);
        }
        insertRow(db, U::Table, {{U::Secim, QStringLiteral("Normal")}, {U::Ucret, Money::fromWhole(1500000)}},
                  path);
        insertRow(db, U::Table,
                  {{U::Secim, QStringLiteral("Öğrenci")}, {U::Ucret, Money::fromWhole(1000000)}}, path);
        // Printing is sold by the page, as the café's products are.
        namespace P = Schema::Urunler;
        insertRow(db, P::Table,
                  {{P::Ad, QStringLiteral("Baskı (sayfa)")},
                   {P::Fiyat, Money::fromWhole(250000)},
                   {P::KDV, qint64(20)},
                   {P::Aktif, qint64(1)}},
                  path);
    }
}

// The order matters: the rows need their tables, and the chaining comes last so that the default
// rows are already there when it runs. An exception in any step skips the commit.
void build(Database& database, bool sample)
{
    Transaction transaction(database);
    DatabaseBuilder::createTables(database);
    insertDefaults(database, sample);
    Ledger::chainExisting(database);
    transaction.commit();
}

// The table's columns as the database declares them: their types, and for an AutoNumber whether
// the database numbers it.
void checkColumns(QSqlQuery& query, const TableDef& table, Schema::Engine engine, QStringList* problems)
{
    const bool server = engine == Schema::Engine::PostgreSQL;
    // Both queries give the same three values, name, type and whether the column numbers itself,
    // so the rest needs no engine of its own. In SQLite an INTEGER PRIMARY KEY is numbered by the
    // database, so being in the primary key stands for that there.
    query.prepare(server ? QStringLiteral("select column_name, data_type, is_identity = 'YES'"
                                          " from information_schema.columns"
                                          " where table_schema = current_schema() and table_name = ?")
                         : QStringLiteral("select name, type, pk <> 0 from pragma_table_info(?)"));
    query.addBindValue(table.name);
    // A table that cannot be read becomes one problem and does not stop the check, so the caller
    // goes on with the next table.
    if (!query.exec()) {
        *problems << QStringLiteral("Tablo okunamadı: %1 (%2)").arg(table.name, query.lastError().text());
        return;
    }
    // Statements quote every name, so a server's names must match exactly; the file matches them
    // regardless of case.
    auto key = [server](const QString& name) { return server ? name : name.toLower(); };
    // Types are put in upper case before they are compared with Schema::sqlType, since
    // information_schema gives them in lower case: "bigint" is held as "BIGINT".
    QHash<QString, QPair<QString, bool>> present;
    while (query.next())
        present.insert(key(query.value(0).toString()),
                       {query.value(1).toString().toUpper(), query.value(2).toBool()});
    // Asking either catalogue about an unknown table is no error but gives no rows, so an empty
    // result means that the table is missing. Returning here spares a further problem for each of
    // its columns.
    if (present.isEmpty()) {
        *problems << QStringLiteral("Tablo yok: %1").arg(table.name);
        return;
    }
    // Only the columns in Schema are looked for, so extra ones in the database pass unreported.
    // Each column gives at most one problem: one with the wrong type is not also tested for its
    // numbering.
    for (const ColumnDef& column : table.columns) {
        const auto it = present.constFind(key(column.name));
        if (it == present.constEnd()) {
            *problems << QStringLiteral("Sütun yok: %1.%2").arg(table.name, column.name);
            continue;
        }
        const QString wanted = Schema::sqlType(column.type, engine);
        if (it->first != wanted)
            *problems << QStringLiteral("Sütunun türü yanlış: %1.%2 %3 (olması gereken %4)")
                             .arg(table.name, column.name,
                                  it->first.isEmpty() ? QStringLiteral("yok") : it->first, wanted);
        else if (column.type == ColumnType::AutoNumber && !it->second)
            *problems << QStringLiteral("Sütun otomatik numara değil: %1.%2").arg(table.name, column.name);
    }
}

// A note tells of something the program puts right by itself at the next opening; a problem is
// something it does not. Keeping the two apart lets a sound but older database come back with an
// empty list of problems.
QString missingShiftsNote()
{
    return QStringLiteral(
        "Not: kasiyer ve vardiya tabloları yok; program bu veritabanını ilk açışında ekler.");
}

// A query that fails adds nothing here, as checkColumns has already reported a table that is
// missing or unreadable.
void checkSettingsRecord(QSqlQuery& query, QStringList* problems)
{
    if (query.exec(
            QStringLiteral("select count(*) from %1").arg(Schema::quotedName(Schema::Ayarlar::Table))) &&
        query.next()) {
        const qint64 n = query.value(0).toLongLong();
        if (n == 0)
            *problems << QStringLiteral("Ayarlar tablosunda kayıt yok");
        else if (n > 1)
            *problems << QStringLiteral("Ayarlar tablosunda %1 kayıt var; bir tane olmalı").arg(n);
    }
}

// The cashier table alone stands for the whole group of shift tables. A query that fails counts as
// the table not being there.
bool shiftTablesIn(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
    query.addBindValue(Schema::Kasiyer::Table);
    return query.exec() && query.next() && query.value(0).toLongLong() > 0;
}

// An older database gets the product tables the first time the program opens it.
QString missingProductsNote()
{
    return QStringLiteral("Not: ürün tabloları (%1, %2, %3) yok; program bu veritabanını ilk açışında ekler.")
        .arg(Schema::Urunler::Table, Schema::HesapKalem::Table, Schema::RaporKalem::Table);
}

QString productChainNote()
{
    return QStringLiteral("Not: %1 ve %2 kayıtları deftere zincirlenmemiş; program bu veritabanını ilk "
                          "açışında zincirler.")
        .arg(Schema::Urunler::Table, Schema::RaporKalem::Table);
}

QString oldNameIndexNote()
{
    return QStringLiteral("Not: ürün adlarının dizini Türkçe harfleri ayırmıyor; program bu veritabanını ilk "
                          "açışında yeniler.");
}

QString unkeyedLedgerNote()
{
    return QStringLiteral("Not: defter tablosu eski biçiminde; program bu dosyayı ilk açışında yeni biçimine "
                          "geçirir.");
}

QStringList checkServer(const QString& address, QStringList& notes)
{
    // Held in an optional so that it can be constructed inside the try, where a failed connection
    // becomes the only problem returned, and still be used after it.
    std::optional<Database> opened;
    try {
        opened.emplace(address, Database::NewFile{});
    } catch (const KorvelantError& error) {
        return {error.message()};
    }
    Database& database = *opened;
    QStringList problems;
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    // Stays at -1 when the version cannot be read. The tests for version >= 0 below then keep a
    // second problem about the version from following the first, and the product tables are still
    // looked for.
    int version = -1;
    try {
        version = database.schemaVersion();
    } catch (const KorvelantError&) {
        problems << QStringLiteral("Şema sürümü tablosu yok: %1").arg(Schema::VersionTable);
    }
    QList<TableDef> tables = Schema::tables();
    if (version >= 0 && version < Schema::VersionWithProducts)
        notes << missingProductsNote();
    else
        tables << Schema::productTables();
    if (ShiftTables::exist(database))
        tables << Schema::shiftTables();
    for (const TableDef& table : std::as_const(tables)) {
        checkColumns(query, table, Schema::Engine::PostgreSQL, &problems);
    }
    checkColumns(query, Schema::ledgerTable(), Schema::Engine::PostgreSQL, &problems);
    checkSettingsRecord(query, &problems);
    // An indexdef holds the whole CREATE INDEX statement, and the brackets in the pattern close
    // right around the name. An index on (\"Tarih\") alone therefore matches, while one on
    // (\"Tarih\", \"X\") does not.
    query.prepare(QStringLiteral("select count(*) from pg_indexes where schemaname = current_schema()"
                                 " and tablename = ? and indexdef like ?"));
    query.addBindValue(Schema::Rapor::Table);
    query.addBindValue(QStringLiteral("%(\"Tarih\")%"));
    if (query.exec() && query.next() && query.value(0).toLongLong() == 0)
        problems << QStringLiteral("Rapor(Tarih) dizini yok");
    if (version >= Schema::VersionWithProducts && version < Schema::VersionWithProductChain)
        notes << productChainNote();
    if (version == Schema::VersionWithoutFoldedNames)
        notes << oldNameIndexNote();
    // The older versions named here pass without a problem, because the program upgrades them
    // itself; any other number but the current one is reported.
    if (version == Schema::VersionWithoutShifts && !ShiftTables::exist(database))
        notes << missingShiftsNote();
    else if (version >= 0 && version != Schema::Version && version != Schema::VersionWithoutIdentity &&
             version != Schema::VersionWithoutJournalGuards && version != Schema::VersionWithoutProducts &&
             version != Schema::VersionWithoutDrawerChain && version != Schema::VersionWithoutProductChain &&
             version != Schema::VersionWithoutFoldedNames && version != Schema::VersionWithoutSiraKey)
        problems << QStringLiteral("Şema sürümü %1 (olması gereken %2)").arg(version).arg(Schema::Version);
    return problems;
}

} // namespace

namespace DatabaseBuilder {

// Expects a database without these tables, since the index is created without IF NOT EXISTS and
// fails on a second run. It opens no transaction of its own: a caller that wants all or nothing
// must hold one, as build does. The version is set last, after everything it vouches for.
void createTables(Database& database)
{
    using namespace Schema;
    const Engine engine = database.engine();
    QSqlQuery query(database.connection());
    const QString path = database.path();
    for (const TableDef& table : tables())
        run(query, createTableSql(table, engine), path);
    run(query,
        QStringLiteral("CREATE INDEX \"RaporTarih\" ON %1 (%2)")
            .arg(quotedName(Rapor::Table), quotedName(Rapor::Tarih)),
        path);
    for (const QString& statement : DeletionJournal::createStatements(engine))
        run(query, statement, path);
    for (const QString& statement : Ledger::createStatements(engine))
        run(query, statement, path);
    for (const QString& statement : ShiftTables::createStatements(engine))
        run(query, statement, path);
    for (const QString& statement : ProductTables::createStatements(engine))
        run(query, statement, path);
    if (engine == Engine::PostgreSQL)
        run(query, QStringLiteral("CREATE TABLE %1 (%1 INTEGER NOT NULL)").arg(quotedName(VersionTable)),
            path);
    DatabaseIdentity::create(database);
    database.setSchemaVersion(Version);
}

// Only the program's own tables count. A database holding nothing but foreign tables passes as
// empty.
void requireEmpty(Database& database)
{
    const QStringList present = presentTables(database);
    if (!present.isEmpty())
        throw KorvelantError(QStringLiteral("%1 boş değil, içinde tablolar var (%2); üzerine yazılmaz.")
                                 .arg(database.path(), present.join(QStringLiteral(", "))));
}

// Raises when the catalogue cannot be read, instead of answering false, so requireEmpty cannot
// take an unreadable database for an empty one. The name must match exactly, case included.
bool hasTable(const QSqlDatabase& connection, const QString& name)
{
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    const QString sql =
        connection.driverName() == QLatin1String("QPSQL")
            ? QStringLiteral("select count(*) from information_schema.tables"
                             " where table_schema = current_schema() and table_name = ?")
            : QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?");
    if (!query.prepare(sql))
        throw KorvelantError(QStringLiteral("Veritabanı okunamadı: %1").arg(query.lastError().text()));
    query.addBindValue(name);
    if (!query.exec() || !query.next())
        throw KorvelantError(QStringLiteral("Veritabanı okunamadı: %1").arg(query.lastError().text()));
    return query.value(0).toLongLong() > 0;
}

// The list has to follow createTables: a group of tables added there but not here would go unseen
// by requireEmpty.
QStringList presentTables(Database& database)
{
    QStringList names;
    for (const TableDef& table : Schema::tables())
        names << table.name;
    names << Schema::journalTable().name << Schema::ledgerTable().name;
    for (const TableDef& table : Schema::shiftTables())
        names << table.name;
    for (const TableDef& table : Schema::productTables())
        names << table.name;
    names << Schema::VersionTable << DatabaseIdentity::Table;
    QStringList present;
    for (const QString& name : std::as_const(names)) {
        if (hasTable(database.connection(), name))
            present << name;
    }
    return present;
}

void create(const QString& path, bool sample)
{
    // A server database is filled in place, with no temporary name to fall back on, so it must be
    // empty beforehand and the transaction in build is what keeps a failed run from leaving tables
    // behind.
    if (ServerAddress::isAddress(path)) {
        Database database(path, Database::NewFile{});
        requireEmpty(database);
        build(database, sample);
        return;
    }
    fillNewFile(path, [sample](Database& database) { build(database, sample); });
}

// The callback gets a Database open on the temporary file and may raise; the temporary is then
// removed and the error passed on. It must not keep the Database, which is closed as soon as it
// returns.
void fillNewFile(const QString& path, const std::function<void(Database&)>& fill)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    const auto exists = [&] {
        return KorvelantError(QStringLiteral("Dosya zaten var, üzerine yazılmaz: %1").arg(full));
    };
    // QFileInfo::exists follows links and answers false for one whose target is gone, so links are
    // tested separately.
    if (QFileInfo::exists(full) || QFileInfo(full).isSymLink())
        throw exists();
    // Filled under a name of its own and given its name only when whole and closed: a run that is
    // killed half way leaves no file that a retry would have to refuse, only this one, which the
    // retry clears away.
    const QString temporary = full + QStringLiteral(".tmp");
    // Must come before the removal below, which would otherwise delete the file another run is
    // still filling.
    if (DatabaseFiles::isOpenByAnyProcess(temporary))
        throw KorvelantError(
            QStringLiteral("Aynı hedefe başka bir kopya sürüyor (%1 açık); o bitince yeniden deneyin.")
                .arg(temporary));
    removeWithCompanions(temporary);
    QFile file(temporary);
    // NewOnly creates the file exclusively, so an existing file is never touched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw KorvelantError(
            QStringLiteral("Veritabanı oluşturulamadı: %1 (%2)").arg(full, file.errorString()));
    // The empty file left here is enough: SQLite takes a file of no length as a new database.
    file.close();
    try {
        {
            // The block closes the database before it gets its name. Only the main file is linked,
            // so content still waiting in a -wal would stay behind under the temporary name.
            Database database(temporary, Database::NewFile{});
            fill(database);
        }
        const QByteArray from = QFile::encodeName(temporary);
        const QByteArray to = QFile::encodeName(full);
        // A link never replaces a file made meanwhile; where the disk has no links (a FAT stick),
        // a rename after a last look does.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
        } else if (errno == EEXIST) {
            throw exists();
        } else if (QFileInfo::exists(full) || ::rename(from.constData(), to.constData()) != 0) {
            throw KorvelantError(QStringLiteral("Veritabanı oluşturulamadı: %1 (%2)")
                                     .arg(full, QString::fromLocal8Bit(std::strerror(errno))));
        }
        // Syncing the folder makes the new name itself last through a power cut; for "/a/b.mdb"
        // that is "/a". A folder that cannot be opened is no error, as the file is already in its
        // place.
        const int folder =
            ::open(QFile::encodeName(QFileInfo(full).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    } catch (...) {
        removeWithCompanions(temporary);
        throw;
    }
}

// An empty list means that no problem was found. notes may be null, and what would have gone there
// is then dropped.
QStringList check(const QString& path, QStringList* notes)
{
    if (ServerAddress::isAddress(path)) {
        QStringList ignored;
        return checkServer(path, notes ? *notes : ignored);
    }
    const QString full = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(full);
    if (!info.exists())
        return {QStringLiteral("Dosya yok: %1").arg(full)};
    QFile file(full);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("Dosya okunamıyor: %1 (%2)").arg(full, file.errorString())};
    // The length 16 is given because the signature ends in a zero byte, which must be compared
    // too. The file is closed before SQLite opens it: closing any descriptor of a file drops the
    // process's POSIX locks on it. An empty file is refused here as well.
    const QByteArray head = file.read(100);
    file.close();
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return {QStringLiteral("Bir SQLite veritabanı değil: %1").arg(full)};

    // A read-write connection tidies its -wal and -shm files away when it closes; a read-only one
    // may leave them behind.
    ScopedConnection connection(uri(full, info.isWritable() ? "rw" : "ro"),
                                QStringLiteral("QSQLITE_OPEN_URI"));
    if (!connection.opened())
        return {QStringLiteral("Veritabanı açılamadı: %1 (%2)").arg(full, connection.error())};

    QStringList problems;
    // Declared after the connection and so destroyed before it, as removing the connection
    // requires.
    QSqlQuery query(connection.db());
    int version = -1;
    if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next())
        version = query.value(0).toInt();
    // For each group below, a note needs both an old version and the tables really missing. In
    // every other case the group joins the list, so a newer file without it gets a problem from
    // checkColumns, and tables already there are checked whatever the version says.
    QList<TableDef> tables = Schema::tables();
    // A file of a version before the journal or the products gets them when the program first
    // opens it.
    if (version == Schema::VersionWithoutJournal && !DeletionJournal::exists(connection.db())) {
        if (notes)
            *notes << QStringLiteral("Not: %1 tablosu yok; program bu dosyayı ilk açışında ekler.")
                          .arg(DeletionJournal::tableName());
    } else {
        tables << Schema::journalTable();
    }
    // So does one of the version before the ledger.
    if (version < Schema::VersionWithLedger && !Ledger::exists(connection.db())) {
        if (notes)
            *notes << QStringLiteral("Not: %1 tablosu yok; program bu dosyayı ilk açışında ekler.")
                          .arg(Ledger::tableName());
    } else {
        tables << Schema::ledgerTable();
    }
    // So does a file of the version before the shifts.
    const bool shiftsMissing = version <= Schema::VersionWithoutShifts && !shiftTablesIn(connection.db());
    if (shiftsMissing) {
        if (notes)
            *notes << missingShiftsNote();
    } else {
        tables << Schema::shiftTables();
    }
    if (version >= Schema::VersionWithoutJournal && version < Schema::VersionWithProducts &&
        !hasTable(connection.db(), Schema::Urunler::Table)) {
        if (notes)
            *notes << missingProductsNote();
    } else {
        tables << Schema::productTables();
    }
    for (const TableDef& table : tables) {
        checkColumns(query, table, Schema::Engine::SQLite, &problems);
    }
    checkSettingsRecord(query, &problems);
    // Counts the indexes of the table that contain the column, whatever their names and wherever
    // in them it stands.
    if (query.exec(QStringLiteral("select count(*) from pragma_index_list('Rapor') l "
                                  "join pragma_index_info(l.name) i where i.name = 'Tarih'")) &&
        query.next() && query.value(0).toLongLong() == 0)
        problems << QStringLiteral("Rapor(Tarih) dizini yok");
    // The ranges leave out their upper end: the version that brought the identity gets no note,
    // the one before it does.
    if (version >= Schema::VersionWithJournal && version < Schema::VersionWithIdentity && notes)
        *notes << QStringLiteral("Not: veritabanının kimliği yok; program bu dosyayı ilk açışında ekler.");
    if (version >= Schema::VersionWithJournal && version < Schema::VersionWithJournalGuards && notes)
        *notes << QStringLiteral("Not: %1 tablosunun korumaları yok; program bu dosyayı ilk açışında ekler.")
                      .arg(DeletionJournal::tableName());
    if (version >= Schema::VersionWithProducts && version < Schema::VersionWithProductChain && notes)
        *notes << productChainNote();
    if (version == Schema::VersionWithoutFoldedNames && notes)
        *notes << oldNameIndexNote();
    if (version == Schema::VersionWithoutSiraKey && notes)
        *notes << unkeyedLedgerNote();
    // Everything from VersionWithoutJournal up to Version, both included, is accepted, as the
    // program brings such files up to date itself. Version + 1, written by a newer program, is a
    // problem.
    if (version < Schema::VersionWithoutJournal || version > Schema::Version)
        problems << QStringLiteral("Şema sürümü %1 (olması gereken %2)").arg(version).arg(Schema::Version);
    return problems;
}

} // namespace DatabaseBuilder
