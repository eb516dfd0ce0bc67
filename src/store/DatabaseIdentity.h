#pragma once

#include "Schema.h"

#include <QString>
#include <QStringList>

class Database;

// A random name the database is given once, when it is made, and keeps for good. A counter that
// opens a lost connection to the server again compares it with the one it read at start: a
// database dropped and made again under the same name has another, and must not be written to as
// if it were the old one.
namespace DatabaseIdentity {

inline const QString Table = QStringLiteral("Kimlik");
inline const QString Column = QStringLiteral("Kimlik");

// The schema version from which every database has its identity.
constexpr int SinceVersion = Schema::VersionWithIdentity;

// Makes the table and its one record, with a new identity, inside the caller's transaction.
void create(Database& db);
// The stored identity; empty when the database has none (an older one, or not ours).
QString read(Database& db);
// Gives a database of the version before its identity one, in one transaction that also raises
// the version; false when it had one already.
bool migrate(Database& db);

} // namespace DatabaseIdentity
