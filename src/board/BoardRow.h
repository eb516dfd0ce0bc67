#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// The mirror of one open account: thirteen texts, whatever the columns' types.
struct BoardRow
{
    QString Kullanici;
    QString Bilgisayar;
    QString Secim;
    QString SecimUcret; // the hourly rate as a whole number in decimal digits
    QString Basla;      // HH:MM:SS
    QString Bitir;
    QString UcretLim;
    QString SaatLim;
    QString DakLim;
    QString ElapsedHours;
    QString ElapsedMinutes;
    QString Ucret; // the fee text, as the metering writes it
    QString Yonetici;
    QString Tarih;       // the account's date (yyyy-MM-dd), so elapsed time can run past midnight
    qint64 Products = 0; // the account's product lines summed, ten-thousandths; the fee adds them
};
