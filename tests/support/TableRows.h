#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class QSqlDatabase;

// Every row of a table as the database holds it, in the order of a key (the row ids by default),
// read with SQL and not through a dataset; an empty value (NULL) is an invalid QVariant.
namespace TableRows {
QList<QVariantMap> read(const QSqlDatabase& connection, const QString& table,
                        const QString& orderBy = QStringLiteral("rowid"));
}
