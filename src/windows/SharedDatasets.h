#pragma once

class Dataset;

// The datasets that every window shares, each owned by one window; bound once, after all the
// windows exist.
struct SharedDatasets
{
    Dataset* hesap = nullptr;      // the main window's open accounts
    Dataset* ayarlar = nullptr;    // the settings window's one record
    Dataset* rapor = nullptr;      // the report window's settled accounts
    Dataset* bilgisayar = nullptr; // the definitions window's computers
    Dataset* ucretler = nullptr;   // the definitions window's tariffs
};
