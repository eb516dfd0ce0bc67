#pragma once

#include <QString>

class Board;
struct BoardRow;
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
    virtual void passEnded() {}              // after each pass, whatever its save did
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

    // A money limit is set by a UcretLim above 0; it is reached when the fee as the board shows it
    // (whole, halves away from zero) is at least the limit.
    static bool moneyLimitReached(const BoardRow& row, double fee);
    // A time limit is set when SaatLim or DakLim is a positive whole number (a part that is empty,
    // no number or negative counts as 0); it is reached when 60 x hours + minutes elapsed are at
    // least 60 x SaatLim + DakLim.
    static bool timeLimitReached(const BoardRow& row, int elapsedHours, int elapsedMinutes);

    // True after a save at the end of a pass failed, until one succeeds again. While it is true,
    // further failures are not raised again.
    bool saveFailing() const { return m_saveFailing; }
    int silencedSaveFailures() const { return m_silencedSaveFailures; }

    // The board was read again for another counter's change (true) or for the operator's own
    // start, refresh or settle (false). A board emptied by another counter stops the cycle without
    // the box; the next tick that finds an account forgets it.
    void setRefreshedElsewhere(bool elsewhere) { m_refreshedElsewhere = elsewhere; }
    bool refreshedElsewhere() const { return m_refreshedElsewhere; }

    static QString noAccountMessage() { return QStringLiteral("Kayıtlı Kullanıcı Bulunamadı!"); }
    // A step below 0 is refused where it is typed; one already stored counts as no step, as 0 does.
    static QString negativeStepMessage()
    {
        return QStringLiteral("Yuvarlama adımı (Yuvarla) 0'dan küçük olamaz. 0 ya da daha büyük bir "
                              "sayı yazın.");
    }
    static QString limitMark() { return QStringLiteral("<-Limit Doldu !"); }

private:
    void endPass();
    void runAlarm(int row, QChar secondsDigit);

    Board& m_board;
    Dataset& m_ayarlar;
    MeteringView& m_view;
    int m_yuvarlaColumn = -1;
    int m_sesColumn = -1;
    bool m_saveFailing = false;
    int m_silencedSaveFailures = 0;
    bool m_noAccountShowing = false;
    bool m_refreshedElsewhere = false;
    bool m_totalShown = false; // a pass has shown its total in panel 5
};
