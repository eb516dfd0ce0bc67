#pragma once

#include <QString>

class Database;

// The business's details from the settings record that head a printed report.
struct ReportHeader
{
    QString unvan;
    QString adres1;
    QString adres2;
    QString sehir;
    QString telefon;
    QString yetkili; // the person in charge, who prints

    // The settings record as the file holds it (the first one). Raises KorvelantError when it cannot
    // be read.
    static ReportHeader read(Database& db);
};
