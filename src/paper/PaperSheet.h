#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <Qt>

class QPainter;

// Draws in the points of an A4 sheet, portrait, on a device of any resolution. Nothing is drawn
// through a scaled painter: text laid out at a scaled-down font size gets the rounded metrics of a
// tiny font.
class PaperSheet
{
public:
    static constexpr qreal Width = 595.28;
    static constexpr qreal Height = 841.89;
    static constexpr qreal Margin = 40;
    static constexpr qreal ContentWidth = Width - 2 * Margin;
    static constexpr qreal HeaderHeight = 78; // business block, range and print line
    static constexpr qreal FooterHeight = 22;
    // The table of records or lines below the header, on every report on paper.
    static constexpr qreal TableTop = Margin + HeaderHeight + 8;
    static constexpr qreal TitleRowHeight = 16;
    static constexpr qreal RowHeight = 12.5;
    static constexpr qreal TableBottom = Height - Margin - FooterHeight;
    static constexpr int TotalsRows = 2; // a gap and the totals line

    explicit PaperSheet(QPainter& painter);

    void setFont(qreal size, bool bold = false);
    // A fixed-pitch face that joins no letters (no "fi" or "ff" ligature), for digits to read back.
    void setFixedFont(qreal size);
    void setPen(const QColor& colour, qreal width);

    // Text is cut at the cell's edge with an ellipsis; an amount is never cut but set smaller.
    void text(const QRectF& cell, const QString& text, Qt::Alignment align, bool amount = false);
    void line(qreal x1, qreal y1, qreal x2, qreal y2);
    void fill(const QRectF& area, const QColor& colour);

private:
    QRectF scaled(const QRectF& r) const;

    QPainter& m_painter;
    qreal m_k; // device pixels per point
};
