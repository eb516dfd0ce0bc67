#pragma once

#include "takings/Ledger.h"

#include <optional>

class Database;
class PaperSheet;

// The ledger's head and perpetual grand total at the foot of every page of a report on paper, so a
// printout anchors the chain as it stood when it was printed: "Defter: Sıra 12 · 0123456789abcdef ·
// Genel toplam: 1.234,50 TL". Set in a fixed-pitch face without ligatures, so the digest's hex digits
// read back from a PDF exactly as they are.
namespace LedgerLine {

// The head as it is now; nothing for a database without a ledger.
std::optional<Ledger::Head> read(Database& db);
QString text(const Ledger::Head& head);
// Draws the line in the row above the page number; nothing without a head.
void paint(PaperSheet& sheet, const std::optional<Ledger::Head>& head);

} // namespace LedgerLine
