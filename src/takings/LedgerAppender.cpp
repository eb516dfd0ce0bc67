/*
 * Extends the ledger's chain by one sealed row at a time. An Appender starts from the current
 * head, taken from the connection's memo or read from the table, and each add hashes the new entry
 * together with the digest before it, inserts the row and makes it the head for the next add. The
 * memo and LedgerLast's table are brought up to date after the insert, and a statement that fails
 * ends in refuse, which throws.
 */
#include "LedgerAppender.h"

#include "LedgerEntry.h"
#include "LedgerMemo.h"
#include "LedgerRows.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace LedgerWrite {

namespace {

namespace D = Schema::Defter;

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

// The statements of every write, their text made once.
const QString& insertSql()
{
    static const QString sql = [] {
        QStringList columns;
        for (const QString& column :
             {D::Sira, D::Zaman, D::Tablo, D::Anahtar, D::Islem, D::Kayit, D::Toplam, D::Onceki, D::Ozet})
            columns << q(column);
        return QStringLiteral("insert into %1 (%2) values (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(q(D::Table), columns.join(QStringLiteral(", ")));
    }();
    return sql;
}

const QString& headSql()
{
    static const QString sql = QStringLiteral("select %1, %2, %3 from %4 order by %1 desc limit 1")
                                   .arg(q(D::Sira), q(D::Ozet), q(D::Toplam), q(D::Table));
    return sql;
}

// "yyyy-MM-dd HH:mm:ss", as QDateTime writes it, without going through a format's text.
QByteArray zamanOf(const QDateTime& at)
{
    // The date's parts in one conversion from its day number, not one for each.
    int year = 0;
    int month = 0;
    int day = 0;
    at.date().getDate(&year, &month, &day);
    // The template below has room for a four-digit year only, so an invalid time or a year outside
    // 1000 to 9999 is left to QDateTime's own formatting.
    if (!at.isValid() || year < 1000 || year > 9999)
        return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QTime time = at.time();
    QByteArray text("0000-00-00 00:00:00");
    // Writes a field from its last digit back to its first, so short values keep their leading
    // zeros: put(5, 2, 7) sets position 6 to '7' and position 5 to '0', giving month 07.
    const auto put = [&text](int at, int digits, int value) {
        for (int i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = char('0' + value % 10);
    };
    put(0, 4, year);
    put(5, 2, month);
    put(8, 2, day);
    put(11, 2, time.hour());
    put(14, 2, time.minute());
    put(17, 2, time.second());
    return text;
}

} // namespace

void refuse(Database& db, const QString& why)
{
    throw KorvelantError(
        QStringLiteral("Değişiklik yapılmadı: defter kaydı yazılamadı (%1): %2").arg(db.path(), why));
}

QSqlQuery& kept(Database& db, const QString& sql)
{
    QSqlError error;
    QSqlQuery* query = db.keptStatement(sql, error);
    if (!query)
        refuse(db, error.text());
    return *query;
}

const QByteArray& insertText()
{
    static const QByteArray text = LedgerEntry::insertText().toUtf8();
    return text;
}

const QByteArray& updateText()
{
    static const QByteArray text = LedgerEntry::updateText().toUtf8();
    return text;
}

const QByteArray& deleteText()
{
    static const QByteArray text = LedgerEntry::deleteText().toUtf8();
    return text;
}

Appender::Appender(Database& db)
    : m_db(db), m_insert(kept(db, insertSql())), m_last(db),
      m_memo(db.isServer() ? nullptr : &db.memo<LedgerMemo>())
{
    // The memo spares the query when it already knows the head. On a server m_memo is null, so
    // each new Appender reads the head from the table.
    if (const LedgerMemo::Head* known = m_memo ? m_memo->head() : nullptr) {
        m_sira = known->sira;
        m_ozet = known->ozet;
        m_toplam = known->toplam;
    } else {
        LedgerStatement head(kept(db, headSql()));
        if (!head.exec())
            refuse(db, head.error());
        if (head.rows().next()) {
            m_sira = head.rows().integer(0);
            m_ozet = head.rows().text(1).toByteArray();
            m_toplam = head.rows().integer(2);
        } else {
            // In an empty ledger m_sira and m_toplam stay 0, so the first entry gets Sira 1 and
            // chains to the 64 zeros.
            m_ozet = LedgerEntry::noDigest().toLatin1();
        }
        head.finish();
        if (m_memo)
            m_memo->setHead(m_sira, m_ozet, m_toplam);
    }
    m_zaman = zamanOf(Clock::instance().now());
}

void Appender::add(QByteArrayView tablo, qint64 anahtar, QByteArrayView islem, QByteArrayView kayit,
                   qint64 amount)
{
    // Worked out in locals, so the members still describe the old head if the insert fails. After
    // a head with Sira 12 and total 50000, an amount of 2500 gives Sira 13 and total 52500.
    const qint64 sira = m_sira + 1;
    const qint64 toplam = m_toplam + amount;
    m_bytes.resize(0);
    m_bytes.reserve(256 + kayit.size());
    LedgerEntry::appendHashedBytes(m_bytes, sira, m_zaman, tablo, anahtar, islem, kayit, toplam, m_ozet);
    QByteArray ozet = LedgerEntry::hexDigestOf(m_bytes);
    LedgerStatement insert(m_insert);
    insert.bind(sira);
    insert.bind(m_zaman);
    insert.bind(tablo);
    insert.bind(anahtar);
    insert.bind(islem);
    insert.bind(kayit);
    insert.bind(toplam);
    // Still the digest of the entry before, which is stored as Onceki; the binds follow the column
    // order of insertSql.
    insert.bind(m_ozet);
    insert.bind(ozet);
    if (!insert.exec())
        refuse(m_db, insert.error());
    insert.finish();
    // From here the row exists, so the head may move to it.
    m_sira = sira;
    m_ozet = std::move(ozet);
    m_toplam = toplam;
    if (m_memo)
        m_memo->setHead(m_sira, m_ozet, m_toplam);
    m_last.added(tablo, anahtar, islem == QByteArrayView(insertText()), sira);
}

} // namespace LedgerWrite
