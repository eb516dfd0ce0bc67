#include "DrawerClaim.h"

#include "store/Database.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// The first key of the two-key advisory locks the drawers' names are held by; the second is the
// name's hash. Apart from the single-key locks the writes take until their commit.
constexpr int drawerLockClass = 0x4b61;

} // namespace

DrawerClaim::DrawerClaim(Database& db, const QString& drawer) : m_db(db), m_drawer(drawer)
{
    take();
}

DrawerClaim::~DrawerClaim()
{
    if (!m_db.isServer() || !m_held || m_generation != m_db.connectionGeneration() || !m_db.isConnected())
        return;
    QSqlQuery query(m_db.connection());
    if (query.prepare(QStringLiteral("select pg_advisory_unlock(?, hashtext(?))"))) {
        query.addBindValue(drawerLockClass);
        query.addBindValue(m_drawer);
        query.exec();
    }
}

bool DrawerClaim::take()
{
    m_generation = m_db.connectionGeneration();
    if (!m_db.isServer()) {
        m_held = true;
        return true;
    }
    QSqlQuery query(m_db.connection());
    m_held = query.prepare(QStringLiteral("select pg_try_advisory_lock(?, hashtext(?))")) &&
             (query.addBindValue(drawerLockClass), query.addBindValue(m_drawer), query.exec()) &&
             query.next() && query.value(0).toBool();
    return m_held;
}

bool DrawerClaim::held()
{
    // A new connection has lost the old one's locks: the name is taken again if no one else has it.
    if (m_db.isServer() && m_generation != m_db.connectionGeneration())
        take();
    return m_held;
}

QString DrawerClaim::takenMessage(const QString& drawer)
{
    return QStringLiteral("\"%1\" adlı kasa başka bir bilgisayarda açık. Bu bilgisayarda vardiya açılamaz; "
                          "ayarlar dosyasında [Kasa] Adi ile kasaya başka bir ad verip programı yeniden "
                          "başlatın.")
        .arg(drawer);
}
