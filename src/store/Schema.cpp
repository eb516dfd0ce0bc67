/*
 * Describes the program's tables as data and turns those descriptions into SQL. Small builders
 * make the column definitions, the make functions group them into tables, and the accessors in
 * Schema build each group at its first use and hand out references to it. The lookups by name
 * ignore case and throw KorvelantError for an unknown name, apart from indexOf, which returns -1.
 * createTableSql works from a column's name and type alone.
 */
#include "Schema.h"

#include "base/KorvelantError.h"

namespace {

// Fills ColumnDef by position, so this line must follow the order of its members. The other
// builders start from this plain column and set only what differs.
ColumnDef column(const QString& name, ColumnType type)
{
    ColumnDef def{name, type, 0, false, false, QString()};
    return def;
}

ColumnDef autoNumber(const QString& name)
{
    return column(name, ColumnType::AutoNumber);
}

// The width stays in the definition: both engines get a plain TEXT column, so the database itself
// does not limit the length.
ColumnDef text(const QString& name, int width)
{
    ColumnDef def = column(name, ColumnType::Text);
    def.width = width;
    return def;
}

ColumnDef currency(const QString& name, bool currencyDisplay = false)
{
    ColumnDef def = column(name, ColumnType::Currency);
    def.currencyDisplay = currencyDisplay;
    return def;
}

ColumnDef integer(const QString& name)
{
    return column(name, ColumnType::Integer);
}

ColumnDef boolean(const QString& name)
{
    return column(name, ColumnType::Boolean);
}

// Has the same column type as dateTime(); only the dateOnly flag tells a date from a moment.
ColumnDef date(const QString& name, const QString& editMask = QString())
{
    ColumnDef def = column(name, ColumnType::DateTime);
    def.dateOnly = true;
    def.editMask = editMask;
    return def;
}

// Hesap and Rapor share their columns; only Hesap shows money with the currency mark and has a mask.
QList<ColumnDef> accountColumns(bool open)
{
    using namespace Schema::Account;
    // One list for both tables keeps their columns in the same order with the same types. With
    // open false, the mask is empty and no amount has the currency flag. Kalan is given no flag
    // and stays plain in both.
    return {
        autoNumber(Kod),          date(Tarih, open ? QStringLiteral("!90:00:0000>LL;1;_") : QString()),
        text(Bilgisayar, 10),     text(Kullanici, 50),
        text(Secim, 50),          currency(SecimUcret, open),
        currency(Ucret, open),    currency(Alinan, open),
        currency(Kalan),          currency(Ucret2, open),
        text(Basla, 8),           text(Bitir, 8),
        currency(UcretLim, open), integer(DakLim),
        integer(SaatLim),         text(Yonetici, 10),
    };
}

QList<TableDef> makeTables()
{
    namespace A = Schema::Ayarlar;
    namespace B = Schema::Bilgisayar;
    namespace U = Schema::Ucretler;
    // These are the tables PostgresConnection::checkTables requires at start-up, so a table or
    // column added here becomes a condition for opening a server database. The journal, ledger,
    // shift and product tables have their own accessors and are not part of that check.
    return {
        {Schema::Hesap::Table, accountColumns(true)},
        {Schema::Rapor::Table, accountColumns(false)},
        {A::Table,
         {
             text(A::Unvan, 50),
             text(A::Yetkili, 50),
             text(A::Adres1, 50),
             text(A::Adres2, 50),
             text(A::Sehir, 50),
             text(A::Telefon, 50),
             text(A::Secim, 10),
             currency(A::Ucret),
             currency(A::Yuvarla),
             boolean(A::Renk),
             boolean(A::Ses),
             integer(A::Adet),
         }},
        {B::Table,
         {
             autoNumber(B::Kod),
             text(B::Bilgisayar, 10),
             text(B::Cpu, 50),
             text(B::Hdd, 50),
             text(B::Monitor, 50),
             text(B::Cdrom, 50),
             text(B::Ram, 50),
             text(B::Net, 50),
         }},
        {U::Table,
         {
             autoNumber(U::No),
             integer(U::Kod),
             text(U::Secim, 10),
             currency(U::Ucret),
         }},
    };
}

ColumnDef dateTime(const QString& name)
{
    return column(name, ColumnType::DateTime);
}

// One record per deleted record: when, which table and key, who was in charge, the old record as
// JSON text. Tarih and Ucret are copied out of it where the table has them, for the report.
TableDef makeJournalTable()
{
    namespace G = Schema::Gunluk;
    return {G::Table,
            {
                autoNumber(G::Kod),
                dateTime(G::Zaman),
                text(G::Tablo, 20),
                integer(G::Anahtar),
                text(G::Yetkili, 50),
                date(G::Tarih),
                currency(G::Ucret),
                text(G::Kayit, 0),
            }};
}

// One entry per chained write; Sira numbers them 1, 2, 3 ... and Ozet seals each over the one before.
TableDef makeLedgerTable()
{
    namespace D = Schema::Defter;
    // Sira is a plain integer and not an AutoNumber, so createTableSql gives it neither a key nor
    // a generator: the number has to come with each insert.
    return {D::Table,
            {
                integer(D::Sira),
                dateTime(D::Zaman),
                text(D::Tablo, 20),
                integer(D::Anahtar),
                text(D::Islem, 10),
                text(D::Kayit, 0),
                currency(D::Toplam),
                text(D::Onceki, 64),
                text(D::Ozet, 64),
            }};
}

QList<TableDef> makeShiftTables()
{
    namespace K = Schema::Kasiyer;
    namespace V = Schema::Vardiya;
    namespace S = Schema::VardiyaSayim;
    namespace H = Schema::KasaHareketi;
    // Columns that hold another record's number, such as V::Kasiyer or S::Vardiya, are ordinary
    // integers. createTableSql writes no foreign key for them, so the database does not enforce
    // the link.
    return {
        {K::Table,
         {autoNumber(K::Kod), text(K::Ad, 50), text(K::KisaAd, 10), text(K::Rol, 10), text(K::Pin, 0),
          boolean(K::Aktif), integer(K::Hatali), dateTime(K::Kilit)}},
        {V::Table,
         {autoNumber(V::Kod), text(V::Kasa, 50), integer(V::Kasiyer), dateTime(V::Acilis), dateTime(V::Kapanis),
          currency(V::AcilisKasasi), currency(V::Beklenen), currency(V::Sayilan), currency(V::Fark),
          integer(V::Kapatan)}},
        {S::Table, {autoNumber(S::Kod), integer(S::Vardiya), currency(S::Deger), integer(S::Adet)}},
        {H::Table,
         {autoNumber(H::Kod), integer(H::Vardiya), dateTime(H::Zaman), text(H::Tur, 10), currency(H::Tutar),
          text(H::Aciklama, 100), integer(H::Rapor)}},
    };
}

// The tables for Hesap and Rapor lines differ only in the second column, whose name the caller
// gives: the number of the record the line belongs to.
QList<ColumnDef> lineColumns(const QString& link)
{
    namespace K = Schema::Kalem;
    return {
        autoNumber(K::Kod), integer(link),   text(K::Urun, 50),  integer(K::Adet),
        currency(K::Fiyat), integer(K::KDV), currency(K::Tutar),
    };
}

// A line keeps the product's name, price and rate as they were when it was sold, so a product
// changed or removed later leaves sold lines as they were.
QList<TableDef> makeProductTables()
{
    namespace P = Schema::Urunler;
    return {
        {P::Table,
         {
             autoNumber(P::Kod),
             text(P::Ad, 50),
             currency(P::Fiyat),
             integer(P::KDV),
             boolean(P::Aktif),
         }},
        {Schema::HesapKalem::Table, lineColumns(Schema::HesapKalem::Hesap)},
        {Schema::RaporKalem::Table, lineColumns(Schema::RaporKalem::Rapor)},
    };
}

// PostgreSQL folds unquoted names to lower case, so Kod would become kod and no longer match the
// column created as "Kod".
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

// Ignores case, so "KOD" finds Kod, although statements sent to a server must spell the name
// exactly. Take the spelling for SQL from the definition found, not from the caller's text.
int TableDef::indexOf(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The reference points into this table's own list and lasts only as long as that list is
// unchanged. The parameter hides the member, hence this->name in the message.
const ColumnDef& TableDef::column(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw KorvelantError(QStringLiteral("'%1' tablosunda '%2' alanı yok").arg(this->name, name));
    return columns[i];
}

namespace Schema {

// Built on the first call, by one thread only, as C++ guarantees for a local static. The
// references handed out stay valid until the program ends, so callers need not copy the list.
const QList<TableDef>& tables()
{
    static const QList<TableDef> all = makeTables();
    return all;
}

const TableDef& journalTable()
{
    static const TableDef journal = makeJournalTable();
    return journal;
}

const TableDef& ledgerTable()
{
    static const TableDef ledger = makeLedgerTable();
    return ledger;
}

const QList<TableDef>& shiftTables()
{
    static const QList<TableDef> all = makeShiftTables();
    return all;
}

const QList<TableDef>& productTables()
{
    static const QList<TableDef> products = makeProductTables();
    return products;
}

// Searches the main and product tables, then the journal, then the shift tables, and returns the
// first match. The ledger is reached through ledgerTable() and not by name here.
const TableDef& table(const QString& name)
{
    for (const QList<TableDef>* list : {&tables(), &productTables()}) {
        for (const TableDef& t : *list) {
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        }
    }
    if (journalTable().name.compare(name, Qt::CaseInsensitive) == 0)
        return journalTable();
    for (const TableDef& t : shiftTables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    }
    throw KorvelantError(QStringLiteral("'%1' adında bir tablo yok").arg(name));
}

// Money and numbers are stored as whole numbers, dates as text, on both engines. PostgreSQL's
// INTEGER has only 32 bits, so the 64-bit values need BIGINT there, while SQLite's INTEGER holds
// 64 bits already.
QString sqlType(ColumnType type, Engine engine)
{
    if (engine == Engine::PostgreSQL) {
        switch (type) {
        case ColumnType::AutoNumber:
        case ColumnType::Currency:
        case ColumnType::Integer:
            return QStringLiteral("BIGINT");
        case ColumnType::Boolean:
            return QStringLiteral("SMALLINT");
        case ColumnType::Text:
        case ColumnType::DateTime:
            return QStringLiteral("TEXT");
        }
        // Reached only by a value outside the enum. The switches have no default, so a compiler
        // that warns about unhandled cases can point at them when a ColumnType is added.
        return QStringLiteral("TEXT");
    }
    switch (type) {
    case ColumnType::AutoNumber:
    case ColumnType::Currency:
    case ColumnType::Integer:
    case ColumnType::Boolean:
        return QStringLiteral("INTEGER");
    case ColumnType::Text:
    case ColumnType::DateTime:
        return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

// Columns follow the order of the definition. An AutoNumber named Kod gives "Kod" BIGINT GENERATED
// ALWAYS AS IDENTITY PRIMARY KEY on PostgreSQL and "Kod" INTEGER PRIMARY KEY AUTOINCREMENT
// otherwise.
QString createTableSql(const TableDef& table, Engine engine)
{
    QStringList columns;
    for (const ColumnDef& c : table.columns) {
        QString line = quoted(c.name) + QLatin1Char(' ') + sqlType(c.type, engine);
        // SQLite allows AUTOINCREMENT only on a column typed exactly INTEGER, so sqlType must keep
        // that word for AutoNumber. With GENERATED ALWAYS, PostgreSQL refuses an insert that
        // brings its own number unless the statement says OVERRIDING SYSTEM VALUE.
        if (c.type == ColumnType::AutoNumber)
            line += engine == Engine::PostgreSQL ? QStringLiteral(" GENERATED ALWAYS AS IDENTITY PRIMARY KEY")
                                                 : QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        columns << line;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), columns.join(QStringLiteral(", ")));
}

// Lets other files quote a name just as createTableSql does, so that their statements reach the
// tables it made.
QString quotedName(const QString& name)
{
    return quoted(name);
}

} // namespace Schema
