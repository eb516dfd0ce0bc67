#pragma once

#include "ZReport.h"

#include <QList>

class Database;

// The parts of a shift's Z report, each read from the database as a list of lines.
namespace ZReportSections {

using Lines = QList<ZReport::Line>;

// The counter, the shift's number, who opened and closed it, and when.
Lines shiftLines(Database& db, const ShiftBook::Shift& shift);
// The float, the sales, the pay-ins and pay-outs, the refunds, the expected amount, the count by note and
// coin, the counted amount and the difference.
Lines drawerLines(Database& db, const ShiftBook::Shift& shift, const ShiftBook::Figures& figures);
// The products of the shift's sales, by product, and the VAT they hold, by rate.
Lines productLines(Database& db, const ShiftBook::Shift& shift);
// What was deleted from the opening to the close, by the time of deletion, and apart from it the
// managers' approvals given meanwhile and the changes to open accounts.
Lines deletionLines(Database& db, const ShiftBook::Shift& shift);
// The accounts on the board with their fees as the board prices them at now, when known is true;
// otherwise a line saying they are not known any more.
Lines openAccountLines(Database& db, const ShiftBook::Shift& shift, bool known, const QDateTime& now);
// The ledger's head as the report is printed, with its grand total.
Lines ledgerLines(Database& db);

} // namespace ZReportSections
