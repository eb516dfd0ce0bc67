#pragma once

#include "ManualClock.h"
#include "RecordingSounds.h"
#include "TempDatabase.h"

#include "base/Clock.h"
#include "board/Board.h"
#include "board/MeteringCycle.h"
#include "board/Sounds.h"

#include <QLocale>
#include <memory>

// A view that paints nowhere, for timing the cycle's own work.
class NullMeteringView : public MeteringView
{
public:
    void setCell(int, int, const QString&) override {}
    void setClockText(const QString&) override {}
    void setTotalText(const QString&) override {}
    void setButtonCaption(const QString&) override {}
    void stopTimer() override {}
    void showNoAccountMessage() override {}
    void saveSettings() override {}
};

// A full board: Capacity open accounts over a fresh database, the settings record as the database
// tool makes it with a rounding step of 250.000 and sound warnings on, a clock that only moves when
// told to, and silent sounds.
struct MeteringBench
{
    MeteringBench() : clock(QDateTime(QDate(2024, 3, 21), QTime(9, 0, 0)))
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        Clock::setInstance(&clock);
        Sounds::setInstance(&sounds);
        ayarlar = std::make_unique<Dataset>(temp.db(), QStringLiteral("Ayarlar"));
        ayarlar->open();
        ayarlar->edit();
        ayarlar->field(QStringLiteral("Yuvarla")).setInteger(250000);
        ayarlar->field(QStringLiteral("Ses")).setBoolean(true);
        ayarlar->post();
        for (int i = 0; i < Board::Capacity; ++i) {
            BoardRow& row = board.entry(i);
            row.Kullanici = QStringLiteral("Müşteri %1").arg(i + 1);
            row.Bilgisayar = QStringLiteral("PC%1").arg(i + 1);
            row.Secim = QStringLiteral("Normal");
            row.SecimUcret = QStringLiteral("1500000");
            row.Basla = QTime(8, 0).addSecs(60 * (i % 59)).toString(QStringLiteral("HH:mm:ss"));
            row.UcretLim = i % 4 == 0 ? QStringLiteral("2000000,00") : QString();
            row.SaatLim = i % 4 == 1 ? QStringLiteral("1") : QString();
            row.DakLim = i % 4 == 1 ? QStringLiteral("30") : QString();
            row.Tarih = QStringLiteral("2024-03-21");
        }
        board.OpenCount = Board::Capacity;
    }
    ~MeteringBench()
    {
        Clock::setInstance(nullptr);
        Sounds::setInstance(nullptr);
    }

    TempDatabase temp;
    std::unique_ptr<Dataset> ayarlar;
    Board board;
    ManualClock clock;
    RecordingSounds sounds;
};
