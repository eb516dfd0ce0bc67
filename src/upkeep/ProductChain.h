#pragma once

class Database;

// The ledger chains the products (Urunler) and the settled accounts' product lines (RaporKalem).
// A database of the version before holds such records unchained; this step chains each of them
// once, as added.
namespace ProductChain {

// In one transaction that also raises the version by one; does nothing on a database of another
// version. Returns whether it took the step; raises KorvelantError when it could not, leaving the
// database as it was.
bool migrate(Database& db);

} // namespace ProductChain
