#include "UniqueRefusal.h"

#include "Schema.h"

#include <QSqlError>
#include <sqlite3.h>

namespace UniqueRefusal {

QString message(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    // The file gives the constraint's code, a server the SQL state of a unique violation; both
    // name the index in their text.
    const bool unique = code == QLatin1String("23505") || (code.toInt() & 0xFF) == SQLITE_CONSTRAINT;
    if (!unique)
        return {};
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    if (text.contains(Schema::Urunler::AdIndex))
        return QStringLiteral("Bu adda bir ürün zaten var (büyük ve küçük harf ayrı sayılmaz); ürüne "
                              "başka bir ad verin.");
    return {};
}

} // namespace UniqueRefusal
