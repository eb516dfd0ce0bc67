#pragma once

#include <QString>

class Database;

namespace StoredSetting {

// The value of a column of the one Ayarlar record as the file holds it, as text; empty when it is
// empty. The dataset reads a text that another tool stored in a whole-number column as 0, so a
// setting that must be told apart from a number is read here.
QString text(Database& db, const QString& column);

} // namespace StoredSetting
