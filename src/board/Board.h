#pragma once

#include "BoardRow.h"

#include <QString>
#include <array>

class Dataset;

// How many account rows the board gets from the Adet setting, read as edit text.
struct BoardRowCount
{
    int rows = 0;
    bool warn = false; // Adet was empty or no whole number: the board took the fallback
};

// The board's in-memory mirror of Hesap: entry i belongs to board row i+1 and to record i+1.
class Board
{
public:
    static constexpr int Capacity = 200;
    static constexpr int FallbackRows = 10; // rows when Adet cannot be read

    std::array<BoardRow, Capacity> rows;
    int OpenCount = 0;   // records of Hesap counted at the last fill (at most Capacity)
    int SelectedRow = 0; // board row the operator last selected; 0 until the first selection

    BoardRow& entry(int index) { return rows.at(index); }

    // With Table1 on its first record and OpenCount just counted: fills entries 0 to OpenCount-1
    // field by field and leaves the dataset on its last record. Nothing is painted.
    void LoadBoardRows(Dataset& hesap);

    // Open Table1 if it is closed, read it again if it is open, move to the first record, count,
    // and fill.
    void reload(Dataset& hesap);

    // As reload, while a dialog edits the current record of hesap and its pending values must stay
    // pending: the other records are read again, the current one stays as it is, and the mirror is
    // filled from every record as it was read, without moving hesap. False, with the mirror and
    // hesap as they were, when the current record is no longer stored.
    bool reloadAroundEdit(Dataset& hesap);

    // The products of each entry read again from the lines, the accounts left as they are: hesap
    // is not moved, and a record pending in it stays pending.
    void refreshProducts(Dataset& hesap);

    // Adet as a number of account rows: a whole number n gives n (below 1: none); an empty text or
    // one that is no whole number gives FallbackRows and asks for the warning.
    static BoardRowCount rowCountFromAdet(const QString& adetText);
    // The warning for an unreadable Adet; it names the setting.
    static QString adetWarning();
};
