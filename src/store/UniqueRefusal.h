#pragma once

#include <QString>

class QSqlError;

// The operator's words for a write a unique index refused, by the index: a second product under a
// name the products hold already.
namespace UniqueRefusal {

// The message for the refusal, or an empty text when the error is no refusal of such an index.
QString message(const QSqlError& error);

} // namespace UniqueRefusal
