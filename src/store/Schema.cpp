#include "Schema.h"

#include "KorvelantError.h"

namespace {

ColumnDef column(const QString& name, ColumnType type)
{
    ColumnDef def{name, type, 0, false, false, QString()};
    return def;
}

ColumnDef autoNumber(const QString& name)
{
    return column(name, ColumnType::AutoNumber);
}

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
    return {
        autoNumber(QStringLiteral("Kod")),
        date(QStringLiteral("Tarih"), open ? QStringLiteral("!90:00:0000>LL;1;_") : QString()),
        text(QStringLiteral("Bilgisayar"), 10),
        text(QStringLiteral("Kullanici"), 50),
        text(QStringLiteral("Secim"), 50),
        currency(QStringLiteral("SecimUcret"), open),
        currency(QStringLiteral("Ucret"), open),
        currency(QStringLiteral("Alinan"), open),
        currency(QStringLiteral("Kalan")),
        currency(QStringLiteral("Ucret2"), open),
        text(QStringLiteral("Basla"), 8),
        text(QStringLiteral("Bitir"), 8),
        currency(QStringLiteral("UcretLim"), open),
        integer(QStringLiteral("DakLim")),
        integer(QStringLiteral("SaatLim")),
        text(QStringLiteral("Yonetici"), 10),
    };
}

QList<TableDef> makeTables()
{
    return {
        {QStringLiteral("Hesap"), accountColumns(true)},
        {QStringLiteral("Rapor"), accountColumns(false)},
        {QStringLiteral("Ayarlar"),
         {
             text(QStringLiteral("Unvan"), 50),
             text(QStringLiteral("Yetkili"), 50),
             text(QStringLiteral("Adres1"), 50),
             text(QStringLiteral("Adres2"), 50),
             text(QStringLiteral("Sehir"), 50),
             text(QStringLiteral("Telefon"), 50),
             text(QStringLiteral("Secim"), 10),
             currency(QStringLiteral("Ucret")),
             currency(QStringLiteral("Yuvarla")),
             boolean(QStringLiteral("Renk")),
             boolean(QStringLiteral("Ses")),
             integer(QStringLiteral("Adet")),
         }},
        {QStringLiteral("Bilgisayar"),
         {
             autoNumber(QStringLiteral("Kod")),
             text(QStringLiteral("Bilgisayar"), 10),
             text(QStringLiteral("Cpu"), 50),
             text(QStringLiteral("Hdd"), 50),
             text(QStringLiteral("Monitor"), 50),
             text(QStringLiteral("Cdrom"), 50),
             text(QStringLiteral("Ram"), 50),
             text(QStringLiteral("Net"), 50),
         }},
        {QStringLiteral("Ucretler"),
         {
             autoNumber(QStringLiteral("No")),
             integer(QStringLiteral("Kod")),
             text(QStringLiteral("Secim"), 10),
             currency(QStringLiteral("Ucret")),
         }},
    };
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

int TableDef::indexOf(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const ColumnDef& TableDef::column(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw KorvelantError(QStringLiteral("'%1' tablosunda '%2' alanı yok").arg(this->name, name));
    return columns[i];
}

namespace Schema {

const QList<TableDef>& tables()
{
    static const QList<TableDef> all = makeTables();
    return all;
}

const TableDef& table(const QString& name)
{
    for (const TableDef& t : tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    }
    throw KorvelantError(QStringLiteral("'%1' adında bir tablo yok").arg(name));
}

QString sqlType(ColumnType type)
{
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

QString createTableSql(const TableDef& table)
{
    QStringList columns;
    for (const ColumnDef& c : table.columns) {
        QString line = quoted(c.name) + QLatin1Char(' ') + sqlType(c.type);
        if (c.type == ColumnType::AutoNumber)
            line += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        columns << line;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), columns.join(QStringLiteral(", ")));
}

QString quotedName(const QString& name)
{
    return quoted(name);
}

} // namespace Schema
