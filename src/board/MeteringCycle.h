#pragma once

#include <QString>

class Board;
class Dataset;

// What a tick paints and switches, so the cycle runs without a window.
class MeteringView
{
public:
    virtual ~MeteringView() = default;
    virtual void setCell(int row, int column, const QString& text) = 0; // board row 1.., column 1..14
    virtual void setClockText(const QString& text) = 0;                 // status-bar panel 3
    virtual void setTotalText(const QString& text) = 0;                 // status-bar panel 5
    virtual void setButtonCaption(const QString& text) = 0;             // Button1
    virtual void stopTimer() = 0;
    virtual void showNoAccountMessage() = 0; // "Kayıtlı Kullanıcı Bulunamadı!", modal
    virtual void saveSettings() = 0;         // SaveSettings; may raise
};

// The metering cycle: one board row per tick.
class MeteringCycle
{
public:
    MeteringCycle(Board& board, Dataset& ayarlar, MeteringView& view);

    int CursorRow = 1;
    double RoundingUnit = 1.0;
    double CycleTotal = 0;
    int AlarmPhase = 1;

    // One tick, every step in its order. Reads the clock and the sounds from their instances.
    void Timer1Timer();

    // Yuvarla as a whole number (nearest, halves to even); empty gives 0.
    double readRoundingUnit() const;

    static QString noAccountMessage() { return QStringLiteral("Kayıtlı Kullanıcı Bulunamadı!"); }
    static QString limitMark() { return QStringLiteral("<-Limit Doldu !"); }

private:
    Board& m_board;
    Dataset& m_ayarlar;
    MeteringView& m_view;
};
