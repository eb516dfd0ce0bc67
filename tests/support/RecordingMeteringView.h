#pragma once

#include "base/KorvelantError.h"
#include "board/MeteringCycle.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <functional>

// A board without a window: keeps what the metering cycle painted and switched, and can make the
// settings save fail.
class RecordingMeteringView : public MeteringView
{
public:
    struct CellWrite
    {
        int row;
        int column;
        QString text;
    };

    void setCell(int row, int column, const QString& text) override
    {
        cells[{row, column}] = text;
        writes.append({row, column, text});
    }
    void setClockText(const QString& text) override
    {
        clockText = text;
        ++clockWrites;
    }
    void setTotalText(const QString& text) override { totalText = text; }
    void setButtonCaption(const QString& text) override { buttonCaption = text; }
    void stopTimer() override
    {
        timerOn = false;
        events.append(QStringLiteral("stopTimer"));
    }
    void showNoAccountMessage() override
    {
        ++noAccountMessages;
        // The timer must already be off when the box comes up.
        events.append(timerOn ? QStringLiteral("message while on") : QStringLiteral("message"));
        // What happens while the modal box is open, from the event loop it runs.
        if (whileMessageOpen)
            whileMessageOpen();
    }
    void saveSettings() override
    {
        ++saveAttempts;
        if (failSaves)
            throw KorvelantError(QStringLiteral("Unable to write to /nowhere/Korvelant.INI"));
        ++saves;
    }

    QString cell(int row, int column) const { return cells.value({row, column}); }
    // The rows that received any cell write, in order, once per tick that painted.
    QList<int> paintedRows() const
    {
        QList<int> rows;
        for (const CellWrite& w : writes) {
            if (w.column == 2)
                rows.append(w.row);
        }
        return rows;
    }

    QMap<QPair<int, int>, QString> cells;
    QList<CellWrite> writes;
    QStringList events;
    QString clockText;
    int clockWrites = 0;
    QString totalText;
    QString buttonCaption;
    bool timerOn = true;
    int noAccountMessages = 0;
    int saveAttempts = 0;
    int saves = 0;
    bool failSaves = false;
    std::function<void()> whileMessageOpen;
};
