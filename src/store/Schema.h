#pragma once

#include <QList>
#include <QString>

// The one description of the five tables, shared by the program, the database tool and the tests.
enum class ColumnType
{
    AutoNumber,
    Text,
    Currency,
    Integer,
    DateTime,
    Boolean
};

struct ColumnDef
{
    QString name;
    ColumnType type;
    int width = 0;                // Text(n): at most n characters
    bool currencyDisplay = false; // shown in the system currency format
    bool dateOnly = false;        // a Date/Time column that holds the date alone
    QString editMask;             // kept for reference; inputs bound to it follow the date format
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;

    // Index of the column, matched regardless of case; -1 when there is none.
    int indexOf(const QString& column) const;
    const ColumnDef& column(const QString& name) const; // throws KorvelantError when absent
};

namespace Schema {

// The engines a database can live in: the file, or a PostgreSQL server.
enum class Engine
{
    SQLite,
    PostgreSQL
};

// The names of the tables and their columns, so that a misspelt name fails to compile.
namespace Account {
inline const QString Kod = QStringLiteral("Kod");
inline const QString Tarih = QStringLiteral("Tarih");
inline const QString Bilgisayar = QStringLiteral("Bilgisayar");
inline const QString Kullanici = QStringLiteral("Kullanici");
inline const QString Secim = QStringLiteral("Secim");
inline const QString SecimUcret = QStringLiteral("SecimUcret");
inline const QString Ucret = QStringLiteral("Ucret");
inline const QString Alinan = QStringLiteral("Alinan");
inline const QString Kalan = QStringLiteral("Kalan");
inline const QString Ucret2 = QStringLiteral("Ucret2");
inline const QString Basla = QStringLiteral("Basla");
inline const QString Bitir = QStringLiteral("Bitir");
inline const QString UcretLim = QStringLiteral("UcretLim");
inline const QString DakLim = QStringLiteral("DakLim");
inline const QString SaatLim = QStringLiteral("SaatLim");
inline const QString Yonetici = QStringLiteral("Yonetici");
} // namespace Account

namespace Hesap {
inline const QString Table = QStringLiteral("Hesap");
using namespace Account;
} // namespace Hesap

namespace Rapor {
inline const QString Table = QStringLiteral("Rapor");
using namespace Account;
} // namespace Rapor

namespace Ayarlar {
inline const QString Table = QStringLiteral("Ayarlar");
inline const QString Unvan = QStringLiteral("Unvan");
inline const QString Yetkili = QStringLiteral("Yetkili");
inline const QString Adres1 = QStringLiteral("Adres1");
inline const QString Adres2 = QStringLiteral("Adres2");
inline const QString Sehir = QStringLiteral("Sehir");
inline const QString Telefon = QStringLiteral("Telefon");
inline const QString Secim = QStringLiteral("Secim");
inline const QString Ucret = QStringLiteral("Ucret");
inline const QString Yuvarla = QStringLiteral("Yuvarla");
inline const QString Renk = QStringLiteral("Renk");
inline const QString Ses = QStringLiteral("Ses");
inline const QString Adet = QStringLiteral("Adet");
} // namespace Ayarlar

namespace Bilgisayar {
inline const QString Table = QStringLiteral("Bilgisayar");
inline const QString Kod = QStringLiteral("Kod");
inline const QString Bilgisayar = QStringLiteral("Bilgisayar");
inline const QString Cpu = QStringLiteral("Cpu");
inline const QString Hdd = QStringLiteral("Hdd");
inline const QString Monitor = QStringLiteral("Monitor");
inline const QString Cdrom = QStringLiteral("Cdrom");
inline const QString Ram = QStringLiteral("Ram");
inline const QString Net = QStringLiteral("Net");
} // namespace Bilgisayar

namespace Ucretler {
inline const QString Table = QStringLiteral("Ucretler");
inline const QString No = QStringLiteral("No");
inline const QString Kod = QStringLiteral("Kod");
inline const QString Secim = QStringLiteral("Secim");
inline const QString Ucret = QStringLiteral("Ucret");
} // namespace Ucretler

namespace Gunluk {
inline const QString Table = QStringLiteral("Gunluk");
inline const QString Kod = QStringLiteral("Kod");
inline const QString Zaman = QStringLiteral("Zaman");
inline const QString Tablo = QStringLiteral("Tablo");
inline const QString Anahtar = QStringLiteral("Anahtar");
inline const QString Yetkili = QStringLiteral("Yetkili");
inline const QString Tarih = QStringLiteral("Tarih");
inline const QString Ucret = QStringLiteral("Ucret");
inline const QString Kayit = QStringLiteral("Kayit");
} // namespace Gunluk

// The operators who take the money, the shifts of a drawer with their count by note and coin, and
// the cash that went into or out of the drawer during a shift.
namespace Kasiyer {
inline const QString Table = QStringLiteral("Kasiyer");
inline const QString Kod = QStringLiteral("Kod");
inline const QString Ad = QStringLiteral("Ad");
inline const QString KisaAd = QStringLiteral("KisaAd");
inline const QString Rol = QStringLiteral("Rol");
inline const QString Pin = QStringLiteral("Pin");
inline const QString Aktif = QStringLiteral("Aktif");
inline const QString Hatali = QStringLiteral("Hatali"); // wrong PINs in a row
inline const QString Kilit = QStringLiteral("Kilit");   // locked until then
} // namespace Kasiyer

namespace Vardiya {
inline const QString Table = QStringLiteral("Vardiya");
inline const QString Kod = QStringLiteral("Kod");
inline const QString Kasa = QStringLiteral("Kasa");
inline const QString Kasiyer = QStringLiteral("Kasiyer");
inline const QString Acilis = QStringLiteral("Acilis");
inline const QString Kapanis = QStringLiteral("Kapanis");
inline const QString AcilisKasasi = QStringLiteral("AcilisKasasi");
inline const QString Beklenen = QStringLiteral("Beklenen");
inline const QString Sayilan = QStringLiteral("Sayilan");
inline const QString Fark = QStringLiteral("Fark");
inline const QString Kapatan = QStringLiteral("Kapatan");
} // namespace Vardiya

namespace VardiyaSayim {
inline const QString Table = QStringLiteral("VardiyaSayim");
inline const QString Kod = QStringLiteral("Kod");
inline const QString Vardiya = QStringLiteral("Vardiya");
inline const QString Deger = QStringLiteral("Deger");
inline const QString Adet = QStringLiteral("Adet");
} // namespace VardiyaSayim

namespace KasaHareketi {
inline const QString Table = QStringLiteral("KasaHareketi");
inline const QString Kod = QStringLiteral("Kod");
inline const QString Vardiya = QStringLiteral("Vardiya");
inline const QString Zaman = QStringLiteral("Zaman");
inline const QString Tur = QStringLiteral("Tur");
inline const QString Tutar = QStringLiteral("Tutar");
inline const QString Aciklama = QStringLiteral("Aciklama");
inline const QString Rapor = QStringLiteral("Rapor");
} // namespace KasaHareketi

// The chained ledger: every write of a record that carries money, each entry sealed by a digest
// over itself and the entry before it.
namespace Defter {
inline const QString Table = QStringLiteral("Defter");
inline const QString Sira = QStringLiteral("Sira");
inline const QString Zaman = QStringLiteral("Zaman");
inline const QString Tablo = QStringLiteral("Tablo");
inline const QString Anahtar = QStringLiteral("Anahtar");
inline const QString Islem = QStringLiteral("Islem");
inline const QString Kayit = QStringLiteral("Kayit");
inline const QString Toplam = QStringLiteral("Toplam");
inline const QString Onceki = QStringLiteral("Onceki");
inline const QString Ozet = QStringLiteral("Ozet");
} // namespace Defter

// The products the café sells beside time, and their lines on open and on settled accounts.
namespace Urunler {
inline const QString Table = QStringLiteral("Urunler");
inline const QString Kod = QStringLiteral("Kod");
inline const QString Ad = QStringLiteral("Ad");
inline const QString Fiyat = QStringLiteral("Fiyat");
inline const QString KDV = QStringLiteral("KDV");
inline const QString Aktif = QStringLiteral("Aktif");
// The unique index on the names, folded by the Turkish alphabet (ProductTables).
inline const QString AdIndex = QStringLiteral("UrunlerAd");
} // namespace Urunler

// One product line; HesapKalem links it to Hesap by Hesap, RaporKalem to Rapor by Rapor.
namespace Kalem {
inline const QString Kod = QStringLiteral("Kod");
inline const QString Urun = QStringLiteral("Urun");
inline const QString Adet = QStringLiteral("Adet");
inline const QString Fiyat = QStringLiteral("Fiyat");
inline const QString KDV = QStringLiteral("KDV");
inline const QString Tutar = QStringLiteral("Tutar");
} // namespace Kalem

namespace HesapKalem {
inline const QString Table = QStringLiteral("HesapKalem");
inline const QString Hesap = QStringLiteral("Hesap");
using namespace Kalem;
} // namespace HesapKalem

namespace RaporKalem {
inline const QString Table = QStringLiteral("RaporKalem");
inline const QString Rapor = QStringLiteral("Rapor");
using namespace Kalem;
} // namespace RaporKalem

// PRAGMA user_version, on a server the one row of VersionTable. Version 1 files lack the journal,
// version 2 files the ledger, version 3 files the operators and shifts, version 4 files the
// database's identity (DatabaseIdentity), version 5 files the journal's guards against rewriting
// and emptying it, version 6 files the products, version 7 files the drawer's records in the
// ledger, version 8 files the ledger's entries of the products and of the settled product lines,
// version 9 files the index that folds product names by the Turkish alphabet, version 10 files the
// ledger's Sira as the file's own row key; the program adds each on first open, one step at a time.
inline const QString VersionTable = QStringLiteral("Surum");
constexpr int VersionWithoutJournal = 1;
constexpr int VersionWithJournal = 2;
constexpr int VersionWithLedger = 3;
// The operators' and shifts' own step, after the ledger's.
constexpr int VersionWithoutShifts = VersionWithLedger;
constexpr int VersionWithShifts = VersionWithoutShifts + 1;
// The database's identity, after the shifts.
constexpr int VersionWithoutIdentity = VersionWithShifts;
constexpr int VersionWithIdentity = VersionWithoutIdentity + 1;
// The journal's guards, after the identity.
constexpr int VersionWithoutJournalGuards = VersionWithIdentity;
constexpr int VersionWithJournalGuards = VersionWithoutJournalGuards + 1;
// The products, after the journal's guards.
constexpr int VersionWithoutProducts = VersionWithJournalGuards;
constexpr int VersionWithProducts = VersionWithoutProducts + 1;
// The drawer's tables (operators, shifts, their counts, cash movements) in the ledger, after the
// products: their records written before are chained once.
constexpr int VersionWithoutDrawerChain = VersionWithProducts;
constexpr int VersionWithDrawerChain = VersionWithoutDrawerChain + 1;
// The products and the settled accounts' product lines chained by the ledger, after the drawer's.
constexpr int VersionWithoutProductChain = VersionWithDrawerChain;
constexpr int VersionWithProductChain = VersionWithoutProductChain + 1;
// Product names folded by the Turkish alphabet for their uniqueness, after the products' chain.
constexpr int VersionWithoutFoldedNames = VersionWithProductChain;
constexpr int VersionWithFoldedNames = VersionWithoutFoldedNames + 1;
// On a file the ledger keyed by its Sira (the table's row key, no index of its own), after the
// folded names. A server keeps its form; only its version moves.
constexpr int VersionWithoutSiraKey = VersionWithFoldedNames;
constexpr int VersionWithSiraKey = VersionWithoutSiraKey + 1;
constexpr int Version = VersionWithSiraKey;

// The five tables of the business data.
const QList<TableDef>& tables();

// The journal of deletions, "Gunluk", a table of our own beside the five.
const TableDef& journalTable();
// The chained ledger, "Defter", another table of our own.
const TableDef& ledgerTable();
// The operators, shifts, their counts and the drawer's movements: Kasiyer, Vardiya, VardiyaSayim,
// KasaHareketi, in that order.
const QList<TableDef>& shiftTables();
// Urunler, HesapKalem and RaporKalem.
const QList<TableDef>& productTables();
// Any table of the program by name: the five, the journal, the ledger, those of the shifts and the
// products. Throws KorvelantError when absent.
const TableDef& table(const QString& name);

// The CREATE TABLE statement of the table, by the storage contract.
QString createTableSql(const TableDef& table, Engine engine = Engine::SQLite);

// The declared type of a column: INTEGER or TEXT in the file; BIGINT, SMALLINT or TEXT on a server.
QString sqlType(ColumnType type, Engine engine = Engine::SQLite);

// A table or column name of the schema in double quotes, for statements. Never used for data.
QString quotedName(const QString& name);

} // namespace Schema
