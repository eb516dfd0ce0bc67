#pragma once

#include "LedgerLast.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class Database;
class LedgerMemo;
class QSqlQuery;

// What the ledger's write paths share: the statements kept on the connection, the refusal that
// stops a write, and the appender that extends the chain after its head. Fields are UTF-8 bytes
// as they are hashed and stored, so nothing is converted twice.
namespace LedgerWrite {

// Raises KorvelantError saying the write did not happen.
[[noreturn]] void refuse(Database& db, const QString& why);

// A statement the chain runs on every write, kept prepared on the connection.
QSqlQuery& kept(Database& db, const QString& sql);

// The kind of an entry as its Islem holds it.
const QByteArray& insertText();
const QByteArray& updateText();
const QByteArray& deleteText();

// Adds entries after the head it reads once, filling Sira, Onceki, Toplam (from the amount each
// adds) and Ozet; every entry it adds carries the same Zaman.
class Appender
{
public:
    explicit Appender(Database& db);

    void add(QByteArrayView tablo, qint64 anahtar, QByteArrayView islem, QByteArrayView kayit, qint64 amount);

private:
    Database& m_db;
    QSqlQuery& m_insert;
    LedgerLast::Keeper m_last;
    LedgerMemo* m_memo = nullptr; // on a file
    QByteArray m_zaman;
    qint64 m_sira = 0;
    QByteArray m_ozet;
    qint64 m_toplam = 0;
    QByteArray m_bytes; // the bytes the digest is taken over, kept for the next entry
};

} // namespace LedgerWrite
