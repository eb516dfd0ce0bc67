/*
 * Verifies the ledger of a file or a server on a separate thread and reports the first finding and
 * their number. run() opens, uses and removes its own connection within that thread, as Qt
 * requires, then posts deliver() to the object's thread. deliver() joins, publishes the result and
 * emits finished() once, whether reached by that post or by wait().
 */
#include "LedgerCheck.h"

#include "base/KorvelantError.h"
#include "store/PostgresConnection.h"
#include "store/ServerLimits.h"
#include "store/ServerAddress.h"
#include "takings/LedgerVerifier.h"

#include <QAtomicInt>
#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>

namespace {

// Connection names are shared by the whole process, and adding a name again would replace the
// earlier connection, so each check takes its own number, starting at 1.
QAtomicInt checkConnections;

} // namespace

LedgerCheck::LedgerCheck(const QString& location, QObject* parent) : QObject(parent), m_location(location) {}

LedgerCheck::~LedgerCheck()
{
    if (m_thread.joinable())
        m_thread.join();
}

void LedgerCheck::start()
{
    if (m_thread.joinable() || m_delivered)
        return;
    m_thread = std::thread([this] { run(); });
}

void LedgerCheck::wait()
{
    if (m_thread.joinable())
        m_thread.join();
    deliver();
}

void LedgerCheck::run()
{
    const QString name = QStringLiteral("korvelant-ledger-check-%1").arg(checkConnections.fetchAndAddRelaxed(1) + 1);
    try {
        if (ServerAddress::isAddress(m_location)) {
            PostgresConnection::open(name, ServerAddress::parse(m_location), ServerLimits{});
        } else {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            // In a URI the characters ?, # and % have meanings of their own, so they are encoded:
            // "a#b.mdb" becomes "a%23b.mdb". Slashes stay as they are.
            db.setDatabaseName(QStringLiteral("file:") +
                               QString::fromLatin1(QUrl::toPercentEncoding(m_location, "/")) +
                               QStringLiteral("?mode=ro"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
            if (!db.open())
                throw KorvelantError(db.lastError().text());
        }
        const LedgerVerifier::Result result = LedgerVerifier::verify(QSqlDatabase::database(name, false));
        m_resultCount = int(result.findings.size());
        // value(0) gives an empty text when there are no findings.
        m_resultFinding = result.findings.value(0);
    } catch (const KorvelantError&) {
        // A ledger that cannot be read now proves nothing; the tool tells why.
    }
    {
        // The handle must go out of scope before removeDatabase, or Qt finds the connection still
        // in use.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Posted after a KorvelantError too, with the defaults: no finding, count 0.
    QMetaObject::invokeMethod(
        this, [this] { deliver(); }, Qt::QueuedConnection);
}

void LedgerCheck::deliver()
{
    if (m_delivered)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_delivered = true;
    m_finding = m_resultFinding;
    m_count = m_resultCount;
    emit finished();
}

QString LedgerCheck::warningMessage(const QString& firstFinding, int findings)
{
    QString message = QStringLiteral("Defter tutmuyor: kayıtlar program dışında değiştirilmiş olabilir.\n%1")
                          .arg(firstFinding);
    // Three findings show the first and announce 2 more.
    if (findings > 1)
        message += QStringLiteral("\n(ve %1 bulgu daha; hepsi için: korvelant-db verify)").arg(findings - 1);
    return message + QStringLiteral("\nProgram çalışmaya devam ediyor.");
}
