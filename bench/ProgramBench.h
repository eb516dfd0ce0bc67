#pragma once

#include "ProgramFixture.h"

#include "RecordingSounds.h"
#include "app/BoardGrid.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "base/Money.h"
#include "board/Sounds.h"
#include "dbwidgets/MessageBox.h"

#include <QCoreApplication>
#include <QLocale>
#include <memory>

// The whole program on a new database with a full board: Capacity open accounts, as many board rows,
// a rounding step of 250.000 and sound warnings on, every fourth account with a money limit and
// every fourth with a time limit. The window is shown on the offscreen platform; the test drives
// the ticks itself. Sounds are recorded, never played, and message boxes are answered unseen.
struct ProgramBench
{
    explicit ProgramBench(const QDateTime& accountsStart)
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        Sounds::setInstance(&sounds);
        MessageBox::setAutoAnswer(true);
        MessageBox::shown().clear();

        fixture.setSetting(QStringLiteral("Yuvarla"), Money::fromWhole(250000));
        fixture.setSetting(QStringLiteral("Ses"), qint64(1));
        fixture.setSetting(QStringLiteral("Adet"), qint64(Board::Capacity));
        {
            Database db(fixture.databasePath());
            Dataset hesap(db, QStringLiteral("Hesap"));
            hesap.open();
            for (int i = 0; i < Board::Capacity; ++i) {
                hesap.append();
                hesap.field(QStringLiteral("Tarih")).setDate(accountsStart.date());
                hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("Müşteri %1").arg(i + 1));
                hesap.field(QStringLiteral("Bilgisayar")).setString(QStringLiteral("PC%1").arg(i + 1));
                hesap.field(QStringLiteral("Secim")).setString(QStringLiteral("Normal"));
                hesap.field(QStringLiteral("SecimUcret")).setInteger(1500000);
                hesap.field(QStringLiteral("Basla"))
                    .setString(
                        accountsStart.time().addSecs(60 * (i % 59)).toString(QStringLiteral("HH:mm:ss")));
                if (i % 4 == 0)
                    hesap.field(QStringLiteral("UcretLim")).setInteger(2000000);
                if (i % 4 == 1) {
                    hesap.field(QStringLiteral("SaatLim")).setInteger(1);
                    hesap.field(QStringLiteral("DakLim")).setInteger(30);
                }
            }
            hesap.last(); // stores the last one
        }
        fixture.start();
        fixture.show();
        QCoreApplication::processEvents();
    }
    ~ProgramBench()
    {
        Sounds::setInstance(nullptr);
        MessageBox::setAutoAnswer(false);
    }

    // One tick as the timer gives it, with an error going where the application would show it,
    // then the event loop's turn, which paints what the tick changed.
    void tick()
    {
        try {
            Form1->Timer1Timer();
        } catch (const KorvelantError& error) {
            ++errors;
            MessageBox::error(Form1, error.message());
        }
        QCoreApplication::processEvents();
    }

    RecordingSounds sounds;
    ProgramFixture fixture;
    int errors = 0;
};
