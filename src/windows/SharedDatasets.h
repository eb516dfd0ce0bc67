#pragma once

class Dataset;

// The datasets that every window shares, each owned by one window; bound as their windows come (the
// main window and the settings window first, the others once they are made), null before.
struct SharedDatasets
{
    Dataset* hesap = nullptr;      // the main window's open accounts
    Dataset* ayarlar = nullptr;    // the settings window's one record
    Dataset* rapor = nullptr;      // the report window's settled accounts
    Dataset* bilgisayar = nullptr; // the definitions window's computers
    Dataset* ucretler = nullptr;   // the definitions window's tariffs
};
